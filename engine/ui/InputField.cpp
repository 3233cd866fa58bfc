/*
 * Edits a line or block of text held as code points in `m_chars`, with `m_Text` as its UTF-8 copy.
 * Typed text and keys change `m_chars` around `m_anchor` and `m_caret`, then `Changed` re-encodes
 * it, updates the display through `Refresh` and raises the change event. Text still being composed
 * is mixed in only for display. Focus normally comes from the event system's selection, whose
 * callbacks turn platform text input on and off. The caret graphic reads the field's state back
 * when its mesh is built.
 */
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SelectableFields.h"

namespace Engine {

namespace {

constexpr int kBackspace = 8, kReturn = 13, kDelete = 127, kKeyA = 'a';
constexpr int kRight = 0x4000004F, kLeft = 0x40000050, kHome = 0x4000004A, kEnd = 0x4000004D;
constexpr int kKeypadEnter = 0x40000058;

// Drops code points below 0x20 and 0x7F, keeping a newline only for multi-line fields. For example
// "a\tb\r\n" becomes "ab\n" with `multiLine` and "ab" without it.
std::u32string Sanitize(const std::u32string& in, bool multiLine) {
    std::u32string out;
    for (char32_t c : in) {
        if (c == U'\n' && multiLine) {
            out.push_back(c);
        } else if (c >= 0x20 && c != 0x7F) {
            out.push_back(c);
        }
    }
    return out;
}

/// The platform's text input (a phone's keyboard, an input method), where there is video.
void PlatformTextInput(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace

// Picks the byte count by range, then spreads the bits six at a time over the trailing bytes.
// U+00E9 takes two: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Puts the text set by content through the same cleaning and limit as `SetText`, without an event,
// so `m_chars` and `m_Text` agree before editing starts.
void InputField::Awake() {
    Selectable::Awake();
    m_chars = Sanitize(DecodeUtf8(m_Text), m_MultiLine);
    if (m_CharacterLimit > 0 && m_chars.size() > size_t(m_CharacterLimit)) {
        m_chars.resize(size_t(m_CharacterLimit));
    }
    m_Text = EncodeUtf8(m_chars);
    m_caret = m_anchor = m_chars.size();
    Text* text = m_TextComponent.Get();
    if (text == nullptr) {
        return;
    }
    // A caret already below the text is reused, so a hierarchy that holds one does not gain a
    // second.
    InputCaret* caret = text->GetComponentInChildren<InputCaret>(true);
    if (caret == nullptr) {
        GameObject* go = GameObject::Create("Caret", text->transform());
        go->SetLayer(text->gameObject()->layer());
        auto* rt = go->ReplaceTransform<RectTransform>();
        // The caret's mesh takes the text's caret stop positions unchanged, so both rectangles
        // need the same pivot and extent for their local spaces to line up.
        rt->SetPivot(text->rectTransform() ? text->rectTransform()->pivot() : Vector2(0.5f));
        rt->Stretch();
        caret = go->AddComponent<InputCaret>();
    }
    caret->field = this;
    caret->m_RaycastTarget = false;
    m_caretGraphic = caret;
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (m_focused) {
        DeactivateInputField();
    }
}

void InputField::SetText(const std::string& text) {
    // Compares the stored results, not the argument: setting "ab\t" over "ab" is cleaned to the
    // same text and raises nothing.
    const std::string before = m_Text;
    SetTextWithoutNotify(text);
    if (m_Text != before) {
        m_onValueChanged.RaiseSafely("InputField.onValueChanged", m_Text);
    }
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    m_chars = Sanitize(DecodeUtf8(text), m_MultiLine);
    if (m_CharacterLimit > 0 && m_chars.size() > size_t(m_CharacterLimit)) {
        m_chars.resize(size_t(m_CharacterLimit));
    }
    m_Text = EncodeUtf8(m_chars);
    // The caret stays where it was and is only pulled back inside the text: at 5 in "hello", it
    // moves to 2 when the text becomes "hi".
    m_caret = std::min(m_caret, m_chars.size());
    m_anchor = std::min(m_anchor, m_chars.size());
    Refresh();
}

// A negative limit becomes 0, meaning none. Passing `m_Text` to its own setter works because it is
// decoded into `m_chars` before `m_Text` is assigned. A limit of 3 cuts "hello" to "hel" and
// raises the change event.
void InputField::SetCharacterLimit(int limit) {
    m_CharacterLimit = std::max(limit, 0);
    SetText(m_Text);
}

// The anchor is the fixed end and the caret the moving one, so the anchor may be the larger. Equal
// values mean no selection.
void InputField::SetSelection(size_t anchor, size_t caret) {
    m_anchor = std::min(anchor, m_chars.size());
    m_caret = std::min(caret, m_chars.size());
    // Restarting the blink phase shows the caret at once after it moves.
    m_blinkStart = Time::unscaledTime();
    Refresh();
}

void InputField::ActivateInputField() {
    if (EventSystem* es = EventSystem::current()) {
        es->SetSelectedGameObject(gameObject());
    } else {
        OnSelect();
    }
}

void InputField::DeactivateInputField() {
    EventSystem* es = EventSystem::current();
    // Clears the selection only if this field holds it, so ending an edit does not deselect some
    // other object.
    if (es != nullptr && es->currentSelectedGameObject() == gameObject()) {
        es->SetSelectedGameObject(nullptr);
    } else if (m_focused) {
        OnDeselect();
    }
}

void InputField::OnSelect() {
    if (!IsInteractable() || m_focused) {
        return;
    }
    m_focused = true;
    m_blinkStart = Time::unscaledTime();
    PlatformTextInput(true);
    Refresh();
}

void InputField::OnDeselect() {
    if (!m_focused) {
        return;
    }
    // Focus is dropped before the event is raised, so a handler that ends the edit again stops at
    // the guard above. An unfinished composition is discarded, not committed.
    m_focused = false;
    m_composition.clear();
    PlatformTextInput(false);
    Refresh();
    m_onEndEdit.RaiseSafely("InputField.onEndEdit", m_Text);
}

size_t InputField::CaretFromScreen(Vector2 screen) {
    Text* text = m_TextComponent.Get();
    if (text == nullptr || text->rectTransform() == nullptr) {
        return m_chars.size();
    }
    const size_t i = text->NearestCaret(text->rectTransform()->ScreenToLocal(screen));
    // The index counts positions in the text component's own text, so it is clamped before it is
    // used on `m_chars`.
    return std::min(i, m_chars.size());
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) {
        return;
    }
    // A composition is displayed at `m_caret`, so the caret must stay put until it ends.
    if (m_composition.empty()) {
        const size_t i = CaretFromScreen(data.position);
        SetSelection(i, i);
    }
}

// Nothing to prepare: the press has already set the anchor from which `OnDrag` extends the
// selection.
void InputField::OnBeginDrag(PointerEventData& data) {
    (void)data;
}

void InputField::OnDrag(PointerEventData& data) {
    if (IsInteractable() && m_focused && m_composition.empty()) {
        SetSelection(m_anchor, CaretFromScreen(data.position));
    }
}

// Leaves caret and anchor together at the lower end; an empty selection erases nothing. Callers
// must follow with `Changed` to update `m_Text` and the display.
void InputField::DeleteSelection() {
    const size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    m_chars.erase(a, b - a);
    m_caret = m_anchor = a;
}

// Deletes the selection first so that the space it frees counts towards the limit. With a limit of
// 5 and "ll" selected in "hello", inserting "abc" leaves "heo", has room for 2, and gives "heabo"
// with the caret at 4.
void InputField::Insert(const std::u32string& raw) {
    const std::u32string in = Sanitize(raw, m_MultiLine);
    DeleteSelection();
    size_t room = in.size();
    if (m_CharacterLimit > 0) {
        // Testing first keeps the unsigned subtraction from wrapping when the text is already
        // longer than the limit.
        room = m_chars.size() >= size_t(m_CharacterLimit)
                   ? 0
                   : std::min(room, size_t(m_CharacterLimit) - m_chars.size());
    }
    m_chars.insert(m_caret, in, 0, room);
    m_caret += room;
    m_anchor = m_caret;
    Changed();
}

void InputField::Changed() {
    m_blinkStart = Time::unscaledTime();
    const std::string next = EncodeUtf8(m_chars);
    // Edits that alter nothing, such as backspace at the start, raise no event. Text and display
    // are updated before handlers run.
    const bool changed = next != m_Text;
    m_Text = next;
    Refresh();
    if (changed) {
        m_onValueChanged.RaiseSafely("InputField.onValueChanged", m_Text);
    }
}

void InputField::OnTextInput(const TextEvent& e) {
    if (!m_focused || m_ReadOnly) {
        return;
    }
    // Each composing event replaces the whole composition; a committed one clears it and inserts
    // its text.
    if (e.composing) {
        m_composition = e.text;
        Refresh();
        return;
    }
    m_composition.clear();
    Insert(DecodeUtf8(e.text));
}

void InputField::OnKeyInput(const KeyEvent& key, KeyModifiers mods) {
    // While a composition is open, keys must not edit the committed text around it.
    if (!m_focused || !key.down || !m_composition.empty()) {
        return;
    }
    const bool selection = m_anchor != m_caret;
    // Clamping here lets the right arrow pass `m_caret + 1` even at the end. Without shift the
    // anchor follows, which collapses the selection.
    auto move = [&](size_t to) {
        m_caret = std::min(to, m_chars.size());
        if (!mods.shift) {
            m_anchor = m_caret;
        }
        m_blinkStart = Time::unscaledTime();
        Refresh();
    };
    switch (key.keyCode) {
        case kBackspace:
            if (m_ReadOnly) {
                break;
            }
            // With no selection, one code point is selected so that `DeleteSelection` covers both
            // cases: in "abc" with the caret at 2, the anchor becomes 1 and "b" goes.
            if (!selection && m_caret > 0) {
                m_anchor = m_caret - 1;
            }
            DeleteSelection();
            Changed();
            break;
        case kDelete:
            if (m_ReadOnly) {
                break;
            }
            if (!selection && m_caret < m_chars.size()) {
                m_anchor = m_caret + 1;
            }
            DeleteSelection();
            Changed();
            break;
        case kLeft:
            // Without shift, an arrow collapses a selection to its edge instead of stepping:
            // anchor 1 and caret 4 give 1 for left and 4 for right. With shift, left moves only
            // the caret, to 3.
            move(selection && !mods.shift ? std::min(m_anchor, m_caret)
                                          : (m_caret > 0 ? m_caret - 1 : 0));
            break;
        case kRight:
            move(selection && !mods.shift ? std::max(m_anchor, m_caret) : m_caret + 1);
            break;
        case kHome:
            move(0);
            break;
        case kEnd:
            move(m_chars.size());
            break;
        case kReturn:
        case kKeypadEnter:
            if (m_MultiLine && !m_ReadOnly) {
                Insert(U"\n");
            } else {
                DeactivateInputField();
            }
            break;
        case kKeyA:
            if (mods.control) {
                m_anchor = 0;
                m_caret = m_chars.size();
                Refresh();
            }
            break;
        default:
            break;
    }
}

bool InputField::caretShown() const {
    if (!m_focused || m_anchor != m_caret) {
        return false;
    }
    if (m_CaretBlinkRate <= 0.f) {
        return true;
    }
    // The rate is in blinks per second, with the caret shown for the first half of each. At 0.85
    // the period is about 1.18 s, so it shows for about 0.59 s.
    const double period = 1.0 / double(m_CaretBlinkRate);
    return std::fmod(Time::unscaledTime() - m_blinkStart, period) < period * 0.5;
}

void InputField::Refresh() {
    Text* text = m_TextComponent.Get();
    if (text != nullptr) {
        std::u32string shown = m_chars;
        if (!m_composition.empty()) {
            const std::u32string comp = DecodeUtf8(m_composition);
            // Works on a copy, so `m_chars` keeps only committed text: "abc" with the caret at 2
            // and "x" being composed shows "abxc".
            shown.insert(std::min(m_caret, shown.size()), comp);
        }
        text->SetText(EncodeUtf8(shown));
    }
    if (Graphic* placeholder = m_Placeholder.Get()) {
        const bool show = m_chars.empty() && m_composition.empty();
        if (placeholder->enabled() != show) {
            placeholder->SetEnabled(show);
        }
    }
    if (InputCaret* caret = m_caretGraphic.Get()) {
        caret->SetVerticesDirty();
    }
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (m_focused) {
        // The caret blinks: its mesh changes with the blink phase.
        if (InputCaret* caret = m_caretGraphic.Get()) {
            caret->SetVerticesDirty();
        }
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            if (RectTransform* rt = dynamic_cast<RectTransform*>(transform())) {
                Vector3 c[4];
                rt->GetWorldCorners(c);
                // The input method's window goes by the field; SDL counts rows from the top.
                const int top = Screen::height() - int(c[2].y);
                // With a screen height of 720 and corners (100, 200) and (300, 240), `top` is 480
                // and the rectangle is 200 by 40 at (100, 480).
                SDL_Rect r{int(c[0].x), top, int(c[2].x - c[0].x), int(c[2].y - c[0].y)};
                SDL_SetTextInputRect(&r);
            }
        }
    }
}

void InputCaret::OnPopulateMesh(UIMesh& out) {
    InputField* f = field.Get();
    Text* text = f ? f->m_TextComponent.Get() : nullptr;
    if (f == nullptr || text == nullptr || !f->m_focused) {
        return;
    }
    const auto& stops = text->caretStops();
    if (stops.empty()) {
        return;
    }
    // Indices beyond the last stop use the last one, so a layout with fewer stops than the field
    // has positions is not read out of range.
    auto stop = [&](size_t i) { return stops[std::min(i, stops.size() - 1)]; };
    if (f->m_anchor != f->m_caret) {
        const size_t a = std::min(f->m_anchor, f->m_caret), b = std::max(f->m_anchor, f->m_caret);
        const Color32 c = Color32::From(f->m_SelectionColor);
        // Draws one quad per code point, between its stop and the next. Anchor 4 and caret 1 cover
        // stops 1 to 4, three quads on a single row.
        for (size_t i = a; i < b; ++i) {
            const auto s0 = stop(i), s1 = stop(i + 1);
            if (s1.position.y != s0.position.y) {
                continue;  // the line break itself
            }
            out.AddQuad(s0.position, {s1.position.x, s0.position.y + s0.height}, {0.f, 0.f},
                        {1.f, 1.f}, c);
        }
        return;
    }
    if (!f->caretShown()) {
        return;
    }
    // With a composition shown, the caret stands after it.
    size_t at = f->m_caret + DecodeUtf8(f->m_composition).size();
    const auto s = stop(at);
    out.AddQuad(s.position, {s.position.x + f->m_CaretWidth, s.position.y + s.height}, {0.f, 0.f},
                {1.f, 1.f}, Color32::From(f->m_CaretColor));
}

// Caret, focus and composition are run-time state and are not registered; `Awake` sets the caret
// from the text.
void InputField::Register() {
    auto b = ComponentRegistry::Instance().Register<InputField>("InputField");
    AddSelectableFields(b);
    b.Field("m_TextComponent", &InputField::m_TextComponent)
        .Field("m_Placeholder", &InputField::m_Placeholder)
        .Field("m_Text", &InputField::m_Text)
        .Field("m_CharacterLimit", &InputField::m_CharacterLimit)
        .Field("m_MultiLine", &InputField::m_MultiLine)
        .Field("m_ReadOnly", &InputField::m_ReadOnly)
        .Field("m_CaretBlinkRate", &InputField::m_CaretBlinkRate)
        .Field("m_CaretWidth", &InputField::m_CaretWidth)
        .Field("m_CaretColor", &InputField::m_CaretColor)
        .Field("m_SelectionColor", &InputField::m_SelectionColor);
}

// `field` needs no registration because `InputField::Awake` sets it, also on a caret it finds
// already in place.
void InputCaret::Register() {
    ComponentRegistry::Instance().Register<InputCaret>("InputCaret");
}

}  // namespace Engine
