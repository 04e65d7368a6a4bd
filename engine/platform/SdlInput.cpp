#include "engine/platform/SdlInput.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <glm/common.hpp>

namespace engine {

TouchTracker::Tracked* TouchTracker::Find(int64_t finger) {
    for (Tracked& t : tracked_)
        if (t.finger == finger && !t.ended)
            return &t;
    return nullptr;
}

void TouchTracker::Down(int64_t finger, glm::vec2 position) {
    if (Tracked* stale = Find(finger)) {
        // A second down without an up: the platform lost the up; end the old touch.
        stale->ended = true;
        stale->finger = -1;
    }
    int id = 0;
    while (std::any_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) { return t.fingerId == id; }))
        ++id;
    tracked_.push_back({finger, id, position, position});
}

void TouchTracker::Move(int64_t finger, glm::vec2 position) {
    if (Tracked* t = Find(finger))
        t->position = position;
}

void TouchTracker::Up(int64_t finger, glm::vec2 position, bool canceled) {
    if (Tracked* t = Find(finger)) {
        t->position = position;
        t->ended = true;
        t->canceled = canceled;
        t->finger = -1;
    }
}

void TouchTracker::Frame(std::vector<Touch>& out) {
    out.clear();
    for (Tracked& t : tracked_) {
        Touch touch;
        touch.fingerId = t.fingerId;
        touch.position = t.position;
        if (!t.beganReported) {
            touch.phase = TouchPhase::Began;
            t.beganReported = true;
        } else {
            touch.deltaPosition = t.position - t.reported;
            if (t.ended)
                touch.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else
                touch.phase = t.position != t.reported ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        t.reported = t.position;
        out.push_back(touch);
    }
    // Gone once their end was reported; a touch that began this frame keeps its end for the next.
    std::erase_if(tracked_, [&](const Tracked& t) {
        for (const Touch& reported : out)
            if (reported.fingerId == t.fingerId)
                return t.ended &&
                       (reported.phase == TouchPhase::Ended || reported.phase == TouchPhase::Canceled);
        return false;
    });
}

namespace {

// The editing keys without an ASCII code; Count for every other key.
EditKey EditKeyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_LEFT:
        return EditKey::Left;
    case SDLK_RIGHT:
        return EditKey::Right;
    case SDLK_UP:
        return EditKey::Up;
    case SDLK_DOWN:
        return EditKey::Down;
    case SDLK_HOME:
        return EditKey::Home;
    case SDLK_END:
        return EditKey::End;
    case SDLK_PAGEUP:
        return EditKey::PageUp;
    case SDLK_PAGEDOWN:
        return EditKey::PageDown;
    default:
        return EditKey::Count;
    }
}

} // namespace

SdlInput::SdlInput(Window& window) : window_(window) {
    // The mouse is its own pointer (id -1) and touches are real touches: no synthesised copies.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL starts text input with the video on a desktop; here it runs only while a text field has the
    // keyboard, so a phone shows its on-screen keyboard only then.
    SDL_StopTextInput();
    const float dpi = window_.DisplayDpi();
    if (dpi > 0.f) {
        dpi_ = dpi;
    } else {
        dpi_ = 160.f;
        Log::Info("The display reports no dots per inch; using 160.");
    }
}

void SdlInput::SetTextInput(bool active) {
    if (active == TextInput())
        return;
    InputSource::SetTextInput(active);
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

glm::vec2 SdlInput::MouseToPixels(int x, int y) const {
    return {static_cast<float>(x) * scale_.x, drawable_.y - static_cast<float>(y) * scale_.y};
}

glm::vec2 SdlInput::NormalisedToPixels(float x, float y) const {
    return {x * drawable_.x, (1.f - y) * drawable_.y};
}

void SdlInput::Handle(const SDL_Event& event, InputState& state) {
    window_.HandleEvent(event);
    if (event.type == SDL_FINGERUP || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_KEYUP)
        Platform::GestureEnded();
    auto button = [](Uint8 sdl) {
        return sdl == SDL_BUTTON_LEFT ? 0 : sdl == SDL_BUTTON_RIGHT ? 1 : sdl == SDL_BUTTON_MIDDLE ? 2 : -1;
    };
    switch (event.type) {
    case SDL_QUIT:
        if (onQuit_)
            onQuit_();
        else
            state.quitRequested = true;
        break;
    case SDL_WINDOWEVENT:
        // In the browser SDL reports a left tab as the window hidden, a blurred page as focus lost.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            event.window.event == SDL_WINDOWEVENT_HIDDEN || event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            state.focusLost = true;
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat)
            break;
        if (event.key.keysym.sym >= 0 &&
            event.key.keysym.sym < static_cast<SDL_Keycode>(InputState::kKeyCount)) {
            keysHeld_[static_cast<size_t>(event.key.keysym.sym)] = true;
            state.keysDown[static_cast<size_t>(event.key.keysym.sym)] = true;
        }
        if (const EditKey edit = EditKeyOf(event.key.keysym.sym); edit != EditKey::Count) {
            editKeysHeld_[static_cast<size_t>(edit)] = true;
            state.editKeysDown[static_cast<size_t>(edit)] = true;
        }
        // Escape in a text field is the field's (it lets go of the keyboard), not a request to quit.
        if ((event.key.keysym.sym == SDLK_ESCAPE && !TextInput()) || event.key.keysym.sym == SDLK_AC_BACK) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            Handle(quit, state);
        } else if (event.key.keysym.sym == SDLK_F11) {
            window_.ToggleFullscreen();
        }
        if (event.key.keysym.sym >= SDLK_F1 && event.key.keysym.sym <= SDLK_F12)
            state.functionKeysDown[static_cast<size_t>(event.key.keysym.sym - SDLK_F1)] = true;
        break;
    case SDL_KEYUP:
        if (event.key.keysym.sym >= 0 &&
            event.key.keysym.sym < static_cast<SDL_Keycode>(InputState::kKeyCount))
            keysHeld_[static_cast<size_t>(event.key.keysym.sym)] = false;
        if (const EditKey edit = EditKeyOf(event.key.keysym.sym); edit != EditKey::Count)
            editKeysHeld_[static_cast<size_t>(edit)] = false;
        break;
    case SDL_TEXTINPUT:
        if (TextInput())
            state.text += event.text.text;
        break;
    case SDL_MOUSEWHEEL:
        // As the platform reports it, natural scrolling included: scrolled content follows the player's
        // setting.
        if (event.wheel.which != SDL_TOUCH_MOUSEID)
            state.scrollDelta += glm::vec2(event.wheel.preciseX, event.wheel.preciseY);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            mouse_ = MouseToPixels(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int b = button(event.button.button);
        if (b < 0 || event.button.which == SDL_TOUCH_MOUSEID)
            break;
        mouse_ = MouseToPixels(event.button.x, event.button.y);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        held_[b] = down;
        // Both edges are kept, so a click shorter than a frame is not lost.
        (down ? state.mouseButtonsDown : state.mouseButtonsUp)[b] = true;
        break;
    }
    case SDL_FINGERDOWN:
        touches_.Down(event.tfinger.fingerId, NormalisedToPixels(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        touches_.Move(event.tfinger.fingerId, NormalisedToPixels(event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERUP:
        touches_.Up(event.tfinger.fingerId, NormalisedToPixels(event.tfinger.x, event.tfinger.y));
        break;
    default:
        break;
    }
}

void SdlInput::Poll(InputState& state) {
    const glm::ivec2 drawable = window_.DrawableSize();
    const glm::ivec2 points = window_.WindowSize();
    drawable_ = glm::max(glm::vec2(drawable), glm::vec2(1.f));
    scale_ = drawable_ / glm::max(glm::vec2(points), glm::vec2(1.f));

    for (int b = 0; b < 3; ++b)
        state.mouseButtonsDown[b] = state.mouseButtonsUp[b] = false;
    state.keysDown.reset();
    state.editKeysDown.reset();
    state.functionKeysDown.reset();
    state.scrollDelta = glm::vec2(0.f);
    state.text.clear();
    state.quitRequested = false;
    state.focusLost = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event, state);
    touches_.Frame(state.touches);

    state.mousePosition = mouse_;
    for (int b = 0; b < 3; ++b)
        state.mouseButtons[b] = held_[b];
    // On a touch screen the mouse follows the first touch, its left button held while it is down.
    if (!state.touches.empty()) {
        const Touch& first = state.touches.front();
        const bool down = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
        state.mousePosition = mouse_ = first.position;
        state.mouseButtons[0] = down;
        state.mouseButtonsDown[0] = state.mouseButtonsDown[0] || (first.phase == TouchPhase::Began);
        state.mouseButtonsUp[0] = state.mouseButtonsUp[0] || !down;
    }
    state.keysHeld = keysHeld_;
    state.editKeysHeld = editKeysHeld_;
    state.dpi = dpi_;
    state.screenSize = drawable_;
    state.safeArea = Platform::SafeArea(drawable_);
}

} // namespace engine
