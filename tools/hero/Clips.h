#pragma once

// Clip recipes on the heroes' shared joint layout (Hips, Torso, Head, Shoulder/Elbow and
// Hip/Knee per side): the curve builders and the joint paths the clips animate.

#include <functional>
#include <string>
#include <vector>

#include "tools/hero/HeroTool.h"

namespace HeroTool {

constexpr double kPi = 3.14159265358979323846;

using Row = std::vector<double>;

/// A curve of one property; each row is a time followed by the property's values.
Json Curve(const std::string& path, const std::string& property, const std::vector<Row>& keys,
           bool linear = false);
/// A looping curve sampled `n` times over `period`, the last key equal to the first.
Json Cycle(const std::string& path, const std::string& property, double period, int n,
           const std::function<Row(double phase)>& at);
Json Clip(const std::string& name, double length, bool loop, Json curves);

extern const std::string kHips, kTorso, kHead;
std::string Shoulder(const char* s);
std::string Elbow(const char* s);
std::string Hip(const char* s);
std::string Knee(const char* s);

/// Every dance clip, in the order the animator lists them, for a figure whose hips stand
/// `hipHeight` above its soles. Each dance's clip name is the `ani_name` of its action
/// ("dance" is the default one).
std::vector<Json> DanceClips(double hipHeight);

/// The follower model ("character/retinue", made by hand) with the dances it does not make
/// itself written in from `DanceClips`, on its own joint names and hip height.
std::string FollowerWithDances(const std::string& followerText);

}  // namespace HeroTool
