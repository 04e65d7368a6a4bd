#pragma once

namespace engine {

// The fixed place of each system in the frame. The frame's points come in the loop's order
// (WorldSystem names them); at each point a World runs the systems that take part in the order of
// these numbers, lowest first, whatever order the systems were made in. Each system names its place
// in a static member, `static constexpr int kFrameOrder = SystemOrder::Physics;`, and no two systems
// of a World may share one. A game's own system takes a number between the engine's (they are spaced
// for that), e.g. SystemOrder::Tweens + 5 to advance after the tweens.
//
// Where it matters (several systems at one point):
//   begin     content saved since the last frame loads first, so the whole frame uses the new content;
//   input     physics writes the interpolated poses, then the event system sends pointer events, so a
//             handler sees the bodies where they are drawn;
//   advance   animators, then animation players, then tweens (a tween may drive what an animator
//             posed), then the renderers' own advance (particles, trails), then audio (fades), so
//             everything started by an animation event or a tween completion this frame is seen;
//   layout    the game's canvases, then the debug views draw (the cameras placed), then the dev tools
//             build their windows over both;
//   frame end rendering drops its expired debug lines, then haptics delivers the frame's requests;
//   quit      audio stops, the camera rig lets go of its views, tweens are killed.
namespace SystemOrder {
inline constexpr int ContentReload = 50;     // begin
inline constexpr int Physics = 100;          // begin, physics step, input
inline constexpr int PointerBlockers = 150;  // (holds the blockers the event system asks)
inline constexpr int EventSystem = 200;      // input
inline constexpr int Animators = 300;        // advance
inline constexpr int AnimationPlayers = 310; // advance
inline constexpr int Tweens = 320;           // advance, quit
inline constexpr int Rendering = 330;        // advance, render, frame end
inline constexpr int Audio = 340;            // advance, quit
inline constexpr int CameraRig = 400;        // camera rig, quit
inline constexpr int Canvases = 500;         // layout
inline constexpr int DebugViews = 505;       // layout
inline constexpr int DevTools = 510;         // layout
inline constexpr int Haptics = 600;          // frame end
} // namespace SystemOrder

} // namespace engine
