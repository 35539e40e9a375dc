/*
 * Connects SDL's game controllers to the platform's Gamepad. HandleEvent opens and closes devices
 * as SDL reports them and translates button and axis events by name, using the joystick instance
 * id as the key throughout. Open also gives Gamepad an injector whose calls drive a virtual
 * joystick; SDL then reports that joystick through the same events as a real one. Close undoes
 * this in order, removing the injector first because its functions hold a pointer to this object.
 */
#include "platform/desktop/sdl_controllers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/gamepad.h"
#include "platform/system/log.h"

namespace bh {
namespace {

// Our button and axis order is not SDL's: each is looked up by the controller database's name.
SDL_GameControllerButton SdlButton(Gamepad::Button button) {
    // A linear search is enough, as only injected input comes this way. A button SDL has no match
    // for gives the invalid value, -1, which SetVirtualButton ignores.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b));
        Gamepad::Button ours;
        if (name && Gamepad::ButtonNamed(name, &ours) && ours == button)
            return SDL_GameControllerButton(b);
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

SDL_GameControllerAxis SdlAxis(Gamepad::Axis axis) {
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(a));
        Gamepad::Axis ours;
        if (name && Gamepad::AxisNamed(name, &ours) && ours == axis)
            return SDL_GameControllerAxis(a);
    }
    return SDL_CONTROLLER_AXIS_INVALID;
}

}  // namespace

SdlControllers::~SdlControllers() {
    Close();
}

bool SdlControllers::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        // Treated as a normal way to run: no injector is installed, and Close later has nothing to
        // undo.
        Log::Info(std::string("Playing without game controllers: ") + SDL_GetError());
        return false;
    }
    open_ = true;
    Gamepad::Get().SetInjector(Gamepad::Injector{
        [this](bool connected) { PlugVirtual(connected); },
        [this](Gamepad::Button b, bool down) { SetVirtualButton(int(SdlButton(b)), down); },
        [this](Gamepad::Axis a, float value) { SetVirtualAxis(int(SdlAxis(a)), value); }});
    return true;
}

void SdlControllers::Close() {
    if (!open_) return;
    Gamepad::Get().SetInjector({});
    for (auto& [id, controller] : controllers_) {
        // Gamepad is told while the id is still known, so no pad stays connected there after its
        // device is closed.
        Gamepad::Get().Disconnected(id);
        SDL_GameControllerClose(controller);
    }
    controllers_.clear();
    // The virtual pad may also have been opened as a controller in the loop above. Its joystick is
    // closed and detached here, while the subsystem is still running.
    PlugVirtual(false);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_ = false;
}

// Returns true for every controller event handled here, even when the device cannot be opened or
// the button has no counterpart, so the caller need not look at it further.
bool SdlControllers::HandleEvent(const SDL_Event& e) {
    Gamepad& pad = Gamepad::Get();
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // In an added event this field is a device index, valid only for opening. In removed,
            // button and axis events it is the instance id, which is why the id is fetched from
            // the opened joystick.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                Log::Warning(std::string("A game controller could not be opened: ") +
                             SDL_GetError());
                return true;
            }
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (controllers_.count(id)) {
                // SDL counts opens, so this close only balances the extra open and the controller
                // stays usable.
                SDL_GameControllerClose(c);  // already open: the added event came twice
                return true;
            }
            controllers_[id] = c;
            pad.Connected(id);
            const char* name = SDL_GameControllerName(c);
            Log::Info(std::string("Game controller connected: ") + (name ? name : "?"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it == controllers_.end()) return true;
            pad.Disconnected(it->first);
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            Log::Info("Game controller disconnected");
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
            Gamepad::Button button;
            if (name && Gamepad::ButtonNamed(name, &button))
                pad.SetButton(e.cbutton.which, button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name =
                SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis));
            Gamepad::Axis axis;
            // SDL's range is uneven, from -32768 to 32767. Dividing by 32767 gives exactly 1 at
            // the top but slightly less than -1 at the bottom, hence the lower limit.
            if (name && Gamepad::AxisNamed(name, &axis))
                pad.SetAxis(e.caxis.which, axis, std::max(-1.0f, float(e.caxis.value) / 32767.0f));
            return true;
        }
        default:
            return false;
    }
}

// Does nothing when the pad is already in the wanted state, so repeated calls are harmless. The
// joystick handle is closed before the device is detached.
void SdlControllers::PlugVirtual(bool connected) {
    if (connected == (virtual_ != nullptr)) return;
    if (!connected) {
        SDL_JoystickClose(virtual_);
        virtual_ = nullptr;
        SDL_JoystickDetachVirtual(virtualIndex_);
        virtualIndex_ = -1;
        return;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One set bit for each button and axis declares them all present. Their indices are SDL's own
    // enum values, so SetVirtualButton and SetVirtualAxis can pass those on directly. With 6 axes
    // the axis mask is 63.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
    desc.name = "Baby House virtual pad";
    virtualIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (virtualIndex_ < 0) {
        Log::Warning(std::string("The virtual game controller could not be attached: ") +
                     SDL_GetError());
        return;
    }
    virtual_ = SDL_JoystickOpen(virtualIndex_);
}

void SdlControllers::SetVirtualButton(int button, bool down) {
    if (virtual_ && button >= 0) SDL_JoystickSetVirtualButton(virtual_, button, down ? 1 : 0);
}

void SdlControllers::SetVirtualAxis(int axis, float value) {
    if (!virtual_ || axis < 0) return;
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    // Clamped first so the product fits in 16 bits: 1 becomes 32767, -1 becomes -32767, and 0.5
    // gives 16383.5, rounded to 16384.
    SDL_JoystickSetVirtualAxis(virtual_, axis, Sint16(std::lround(clamped * 32767.0f)));
}

}  // namespace bh
