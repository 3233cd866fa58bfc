#pragma once

#include <optional>
#include <string>

namespace Quorvel::Tobrivanto::Gaming {

/// The source of a gate's stage pieces, walked by the controller's streaming: a normal
/// gate's course or the endless generator. Positions are world z along the track. Owned by
/// the controller while it is the current gate. Main thread.
class IEndlessGate {
public:
    virtual ~IEndlessGate() = default;

    /// The scene the gate is played in; null or empty to stay in the current scene.
    virtual const std::optional<std::string>& Scene() const = 0;
    /// Where the next piece starts; positive infinity when there is none, and while the
    /// source waits for the length of the piece it has just handed out.
    virtual float HeadStagePosition() const = 0;
    /// The next piece's entry (a name, possibly with arguments in parentheses); null when
    /// there is none. The source then waits for `SetStageLength`.
    virtual std::optional<std::string> GetHeadStage() = 0;
    /// The length of the piece just handed out; the source moves past it.
    virtual void SetStageLength(float len) = 0;
    /// Rewinds the source to its beginning.
    virtual void Clear() = 0;
};

}  // namespace Quorvel::Tobrivanto::Gaming
