#pragma once

namespace Engine {

/// Registers the engine's audio component types for content: "AudioSource" and
/// "AudioListener". Called once at start-up, before any content is read.
void RegisterAudioComponents();

}  // namespace Engine
