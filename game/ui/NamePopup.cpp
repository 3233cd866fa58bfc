/*
 * Takes a typed name, checks it, charges for it when a price applies, then stores and saves it.
 * SetParameter decides whether the rename is paid, Start wires the buttons and fills the input
 * with the current name, and ChangeName runs on OK. Refusal decodes the text once and tests code
 * points rather than bytes. ChangeName keeps the order check, charge, store, save, close, so a
 * refused name or a failed charge returns early with the popup still open and the old name kept.
 */
#include "game/ui/NamePopup.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/configs/GameConfigs.h"
#include "game/data/ItemManager.h"
#include "game/data/UserDataManager.h"

namespace Quorvel::Tobrivanto {

namespace {

std::optional<int32_t> ParseDecimal(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "12" gives 12, while "12x" stops before the end and gives
    // nothing. A value outside int32_t sets ec. A leading minus is accepted here, so callers check
    // the sign themselves.
    if (ec != std::errc() || at != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

void Toast(const std::string& text) {
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        ui->ShowToast(text, NamePopup::TOAST_SECONDS);
    }
}

// Unicode white space.
bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

// Code points that draw nothing: joiners, direction and format marks, fillers and the
// blank braille cell. A name of only these and white space shows as blank.
bool IsInvisible(char32_t cp) {
    return cp == 0xAD || cp == 0x34F || cp == 0x115F || cp == 0x1160 || cp == 0x17B4 ||
           cp == 0x17B5 || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0x2800 ||
           cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || cp == 0xFFA0 ||
           (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// The code points of `text`; nothing when it is not well-formed UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included).
std::optional<std::u32string> DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // The last continuation byte sits at i + extra and must lie inside the text. With 3 bytes,
        // a three-byte lead at index 1 needs index 3 and is refused, so the loop below cannot read
        // past the end.
        if (i + size_t(extra) >= text.size() && extra > 0) {
            return std::nullopt;  // cut short
        }
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            // Each continuation byte adds six low bits: C3 A9 starts as 3, and 3 * 64 + 41 gives
            // 233, which is U+00E9.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Smallest value that needs each sequence length, indexed by the number of continuation
        // bytes. C0 80 decodes to 0 with one continuation byte, which is below 0x80, so it is
        // refused as overlong.
        static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string NamePopup::Refusal(const std::string& name) {
    const std::optional<std::u32string> chars = DecodeUtf8(name);
    if (!chars) {
        return "Name can not contain these characters!";
    }
    // An empty name also lands here, since all_of is true for an empty range. This test comes
    // before the control check, so a name of tabs alone is reported as blank.
    if (std::all_of(chars->begin(), chars->end(),
                    [](char32_t cp) { return IsWhiteSpace(cp) || IsInvisible(cp); })) {
        return "Name can not be null!";
    }
    for (const char32_t cp : *chars) {
        // A tab or line break between visible characters is refused here. Invisible marks such as
        // U+200D pass when something visible stands beside them, so joined characters stay usable.
        if (IsControl(cp)) {
            return "Name can not contain these characters!";
        }
    }
    // Counts code points, so 24 characters of three bytes each (72 bytes) still fit.
    if (chars->size() > size_t(MAX_NAME_LENGTH)) {
        return "Name is too long!";
    }
    return {};
}

void NamePopup::SetParameter(const std::any& param) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing; mNeedConsume
    // then keeps its earlier value.
    if (const bool* need = std::any_cast<bool>(&param)) {
        mNeedConsume = *need;
    } else {
        Engine::Log::Error("NamePopup: the parameter is not a bool");
    }
}

void NamePopup::Start() {
    if (Engine::Button* b = OKBtn.Get()) {
        b->onClick().Add({this, &NamePopup::ChangeName});
    }
    if (Engine::Button* b = CloseBtn.Get()) {
        b->onClick().Add({this, &NamePopup::OnCloseBtn});
    }
    if (Engine::InputField* input = InputF.Get()) {
        input->SetCharacterLimit(MAX_NAME_LENGTH);
        input->SetTextWithoutNotify(UserDataManager::instance().GetName());
    }
}

void NamePopup::ChangeName() {
    Engine::InputField* input = InputF.Get();
    const std::string name = input != nullptr ? input->text() : std::string();
    // Runs before any charge, so a refused name costs nothing. Without an input field the name is
    // empty and is refused as blank.
    if (const std::string refusal = Refusal(name); !refusal.empty()) {
        Toast(refusal);
        return;
    }
    if (mNeedConsume) {
        const Configs::GeneralConfigItem* price =
            GameConfigs::instance().GeneralConfigData().Get("ChangeNameConsume");
        // The setting holds the item id first and the amount second. A missing setting or fewer
        // than two entries leaves both values empty, which the check below turns into an error.
        const std::optional<int32_t> itemId = price && price->contents().size() >= 2
                                                  ? ParseDecimal(price->contents()[0])
                                                  : std::nullopt;
        const std::optional<int32_t> amount = price && price->contents().size() >= 2
                                                  ? ParseDecimal(price->contents()[1])
                                                  : std::nullopt;
        if (!itemId || !amount || *amount < 0) {
            // Without a readable price a rename would be free by accident.
            Engine::Log::Error(
                "NamePopup: the setting 'ChangeNameConsume' is not an item and amount");
            return;
        }
        // A price of 0 makes the rename free: there is nothing to spend.
        if (*amount > 0 && !ItemManager::instance().UseItem(*itemId, *amount)) {
            Toast("Insufficient consumption of money!");
            return;
        }
    }
    Toast("Change Name Success!");
    UserDataManager& user = UserDataManager::instance();
    user.ChangeName(name);
    // The name is only kept in memory until the store is saved; a paid rename must not be
    // lost to a crash, so the store is committed now.
    user.SaveMiscData();
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        ui->ClosePopup(gameObject());
    }
}

void NamePopup::OnCloseBtn() {
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        ui->ClosePopup(gameObject());
    }
}

void NamePopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<NamePopup>("NamePopup")
        .Field("InputF", &NamePopup::InputF)
        .Field("OKBtn", &NamePopup::OKBtn)
        .Field("CloseBtn", &NamePopup::CloseBtn);
}

}  // namespace Quorvel::Tobrivanto
