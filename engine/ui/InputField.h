#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Engine {

class InputCaret;

/// A text box: pressing it selects it (and asks the platform for text input, so a phone
/// shows its keyboard and an input method can compose); typed UTF-8 text goes in at the
/// caret, replacing the selection, up to `m_CharacterLimit` code points (0: no limit).
/// Text still being composed by an input method shows at the caret without being part of
/// `text` until it is committed. Keys: backspace, delete, left, right, home, end (with shift
/// they extend the selection), ctrl+A selects all, return ends the edit (a new line with
/// `m_MultiLine`). A drag selects. `m_TextComponent` shows the text, `m_Placeholder` shows
/// while it is empty. Control characters are dropped.
class InputField final : public Selectable,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public ISelectHandler,
                         public IDeselectHandler,
                         public ITextInputHandler {
public:
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    std::string m_Text;
    int32_t m_CharacterLimit = 0;
    bool m_MultiLine = false;
    bool m_ReadOnly = false;
    float m_CaretBlinkRate = 0.85f;
    float m_CaretWidth = 2.f;
    Color m_CaretColor{0.2f, 0.2f, 0.2f, 1.f};
    Color m_SelectionColor{0.66f, 0.81f, 1.f, 0.75f};

    const std::string& text() const { return m_Text; }
    /// Replaces the text (cut to the limit, control characters dropped); raises
    /// `onValueChanged` when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit);
    bool isFocused() const { return m_focused; }
    /// Selects the field (as a press on it does) / ends the edit.
    void ActivateInputField();
    void DeactivateInputField();

    /// Caret and selection as code point indices into `text`.
    size_t caretPosition() const { return m_caret; }
    size_t selectionAnchor() const { return m_anchor; }
    void SetSelection(size_t anchor, size_t caret);
    /// What the input method is composing (empty when nothing).
    const std::string& compositionString() const { return m_composition; }

    Event<const std::string&>& onValueChanged() { return m_onValueChanged; }
    /// Raised with the text when the edit ends (deselection or return).
    Event<const std::string&>& onEndEdit() { return m_onEndEdit; }

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const TextEvent& text) override;
    void OnKeyInput(const KeyEvent& key, KeyModifiers modifiers) override;

    static void Register();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class InputCaret;
    void Insert(const std::u32string& text);
    void DeleteSelection();
    void Changed();
    void Refresh();
    size_t CaretFromScreen(Vector2 screen);
    bool caretShown() const;

    std::u32string m_chars;  // the text as code points
    std::string m_composition;
    size_t m_caret = 0;
    size_t m_anchor = 0;
    bool m_focused = false;
    double m_blinkStart = 0.0;
    Ref<InputCaret> m_caretGraphic;
    Event<const std::string&> m_onValueChanged;
    Event<const std::string&> m_onEndEdit;
};

/// The caret and selection highlight of an input field, on a child of its text (made by the
/// field).
class InputCaret final : public Graphic {
public:
    Ref<InputField> field;

    static void Register();

protected:
    void OnPopulateMesh(UIMesh& out) override;
};

/// UTF-8 bytes of code points.
std::string EncodeUtf8(const std::u32string& text);

}  // namespace Engine
