#pragma once

#include <memory>

namespace Engine {

/// How far in from each edge of the screen the UI's buttons and bars must stay (a notch,
/// rounded corners, a gesture bar), in pixels of the logical screen (`Screen`, 720 x 1280).
struct SafeAreaInsets {
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
    float left = 0.f;

    bool operator==(const SafeAreaInsets&) const = default;
};

/// Where the insets come from: the platform's back end (a browser's or a phone's), or a
/// fixed set (`--safe-area` on desktop). Asked once a frame by what lays the UI out.
class SafeAreaSource {
public:
    virtual ~SafeAreaSource() = default;
    virtual SafeAreaInsets Insets() const = 0;
};

/// The insets in use: those of the installed source, none without one. Main thread.
class SafeArea {
public:
    static SafeAreaInsets Current();
    /// Owned here until replaced; null goes back to no insets.
    static void Install(std::unique_ptr<SafeAreaSource> source);
};

/// A source that always gives the same insets.
class FixedSafeArea final : public SafeAreaSource {
public:
    explicit FixedSafeArea(SafeAreaInsets insets) : m_insets(insets) {}
    SafeAreaInsets Insets() const override { return m_insets; }

private:
    SafeAreaInsets m_insets;
};

}  // namespace Engine
