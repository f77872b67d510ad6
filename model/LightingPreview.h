// The on-screen imitation of the keyboard's lighting effect: every 50 ms one step of the current
// mode's animation gives each key button (and Fn) a frame colour or no frame. Nothing reaches the
// keyboard. All state lives for the run; choosing a mode requests a reset, which restarts some
// animations and lets the others carry on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "model/LightingColour.h"
#include "model/LightingPreviewTables.h"
#include "model/LightingRecord.h"
#include "model/PreviewRandom.h"

namespace rx::model {

// Per key (preview_key order): the frame colour, or no frame.
using PreviewFrames = std::array<std::optional<Colour>, kPreviewKeyCount>;

class LightingPreview {
  public:
    // With a time-seeded random source.
    LightingPreview();
    // With `random`, which must outlive the preview.
    explicit LightingPreview(PreviewRandom& random);

    // Choosing a mode: all frames off, and the next tick resets first.
    void RequestReset();
    // Switching the lighting off: all frames off; the animation state is kept.
    void SwitchFramesOff();

    // One step of `lighting.mode` (reads mode, direction, multicolour and colour). False when the
    // mode draws nothing (the user-colour mode, whose key colours stay shown); the frames are then
    // unchanged.
    bool Tick(const LightingState& lighting);
    const PreviewFrames& Frames() const { return frames_; }

    // Ripple planes: one byte per grid column, bit r for row r (bits 6 and 7 lie below the
    // grid); the four of a set are down-left, down-right, up-right and up-left.
    static constexpr int kPlaneCount = 4;
    using Plane = std::array<std::uint8_t, kGridColumns>;
    using Planes = std::array<Plane, kPlaneCount>;
    // Intensity (0 to 255) and hue index (into the extended wheel) of every spiral key.
    struct SpiralLights {
        std::array<std::uint8_t, kSpiralKeyCount> intensity{};
        std::array<std::uint8_t, kSpiralKeyCount> hue{};
    };
    // How fast lit keys fade, by mode family.
    enum class Decay { kCentreRipple, kTyping, kTwinkle };

  private:
    void Reset();
    void FramesOff();
    void SetKey(int key, Colour colour);
    void SetColumn(int column, Colour colour);
    void SetRow(int row, Colour colour);
    void SetAllGridKeys(Colour colour);

    void DrawWave(const LightingState& lighting);
    void DrawFlowingLight(const LightingState& lighting);
    void DrawSpiralWave(const LightingState& lighting);
    void DrawBreathing(const LightingState& lighting);
    void DrawColourCycle(const LightingState& lighting);
    void DrawStill(const LightingState& lighting);
    void DrawTwinkle(const LightingState& lighting);
    void DrawSwirl();
    void DrawCentreRipple(const LightingState& lighting);
    void DrawTyping(const LightingState& lighting);
    void DrawRain(const LightingState& lighting);
    void DrawCornerRipple(const LightingState& lighting);
    void DrawRows(const LightingState& lighting);
    void DrawRings(const LightingState& lighting);

    void LightRandomHue(SpiralLights& lights, int position, bool multicolour);
    void LightStep(const Planes& planes, SpiralLights& lights, bool multicolour);
    void DrawSpiralKeys(SpiralLights& lights, Decay decay, const LightingState& lighting);
    void RunTypingScript(bool multicolour);

    std::unique_ptr<PreviewRandom> ownRandom_;
    PreviewRandom* random_;
    PreviewFrames frames_{};
    bool resetDone_ = false;

    int waveHuePhase_ = 0;            // mode 1 with multicolour
    int waveRampPhase_ = 0;           // mode 1 without
    int flowHuePhase_ = 0;            // mode 2 with multicolour
    int flowFlashPhase_ = 0;          // mode 2 without
    int spiralHuePhase_ = 0;          // mode 3 with multicolour
    int spiralRampPhase_ = 0;         // mode 3 without
    int cyclePhase_ = 0;              // mode 4
    int breathPhase_ = 0;             // mode 5
    int rowPhase_ = 0;                // mode 12
    std::uint8_t sharedCounter_ = 0;  // mode 14's step, mode 15's column, mode 18's phase

    int twinklePosition_ = 0;
    SpiralLights twinkleLights_;  // modes 10 and 15
    std::optional<std::array<int, kSpiralKeyCount>>
        swirlPhases_;  // set the first time mode 11 runs
    bool centreRippleStarted_ = false;
    Planes centrePlanes_{};
    SpiralLights centreLights_;
    int typingState_ = 0;
    std::uint8_t typingHue_ = 0;
    Planes typingPlanes_{};
    SpiralLights typingLights_;
    Planes rainPlanes_{};
    Planes cornerPlanes_{};
    SpiralLights cornerLights_;
};

}  // namespace rx::model
