// Numbers the surgery levels and the scenes around them share: how long the door takes, when
// a pop-up follows the knife or closes after its work, which sound cue means what, and the
// tool numbers. Written once here so a level cannot drift from the others.
#pragma once

namespace surgery {

// The door closes, and the scene's "loadLevel" follows once it is shut.
inline constexpr float kDoorCloseSeconds = 0.833f;
// A pop-up opens this long after its knife line is cut, and closes this long after the
// release that finds its work done.
inline constexpr float kPopupDelay = 1.f;
// Knife points closer than this at a release cut their line (world units).
inline constexpr float kCutDistance = 1.f;
// Wrong stitching attempts counted before the fourth gives a bad mark.
inline constexpr int kWrongAttemptsBeforeMark = 3;

// One-shot cues (SettingsManager::PlayAtOnce).
inline constexpr int kTypingCue = 0;
inline constexpr int kStitchCue = 3;
inline constexpr int kKnifeCue = 4;
// Monitor cues on the second one-shot source (PlayAtOnce1).
inline constexpr int kMonitorBeepCue = 1;
inline constexpr int kMonitorAlarmCue = 2;
// Effect cues (PlayParticleSnd).
inline constexpr int kWeldEffect = 0;
inline constexpr int kDeathEffect = 1;
inline constexpr int kWipeEffect = 2;  // the cotton and the ice

// Tool numbers: index of the tool's highlight, value of curTool, argument of EnableTool.
inline constexpr int kKnifeTool = 0;
inline constexpr int kNeedleTool = 1;
inline constexpr int kWelderTool = 2;
inline constexpr int kCottonTool = 3;
inline constexpr int kIceTool = 4;
inline constexpr int kFatTool = 5;
inline constexpr int kTweezers = 6;

}  // namespace surgery
