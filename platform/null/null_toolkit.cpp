// The recording toolkit. A NullWindow only flips flags on its record and logs.
#include "platform/null/null_toolkit.h"

namespace pel::platform::null {

// Keeps references to the toolkit and to its record. The record lives on in the toolkit's
// `records_` after the window is destroyed, but the window must not outlive the toolkit.
class NullWindow final : public Window {
public:
    NullWindow(NullToolkit& tk, WindowRecord& r) : tk_(tk), r_(r) {}
    // Clears `front_` only if it still points at this record, so a newer front window stays in
    // place.
    ~NullWindow() override {
        r_.destroyed = true;
        r_.on_screen = false;
        if (tk_.front_ == &r_) tk_.front_ = nullptr;
        tk_.log("destroy", r_);
    }
    void show_and_activate() override {
        r_.on_screen = true;
        r_.minimised = false;  // a real backend may restore or only activate; either is allowed
        ++r_.shows;
        tk_.front_ = &r_;
        tk_.log("show", r_);
    }
    void hide() override {
        r_.on_screen = false;
        ++r_.hides;
        if (tk_.front_ == &r_) tk_.front_ = nullptr;
        tk_.log("hide", r_);
    }

private:
    NullToolkit& tk_;
    WindowRecord& r_;
};

// Each record is heap-allocated, so its address stays fixed while `records_` grows; NullWindow and
// `front_` hold pointers to it. Duplicate names are allowed, and serials count up from 1.
std::unique_ptr<Window> NullToolkit::create_window(const WindowSpec& spec, WindowEvents& events) {
    auto record = std::make_unique<WindowRecord>();
    record->serial = ++serial_;
    record->name = std::string(spec.name);
    record->spec = spec;
    record->events = &events;
    records_.push_back(std::move(record));
    log("create", *records_.back());
    return std::make_unique<NullWindow>(*this, *records_.back());
}

// There is no event loop; the call is only logged.
int NullToolkit::run() {
    calls_.emplace_back("run");
    return 0;
}

void NullToolkit::log(std::string_view what, const WindowRecord& r) {
    calls_.push_back(std::string(what) + " " + r.name);
}

// Searches from the back, so the newest live window of a name wins over older or destroyed ones.
WindowRecord* NullToolkit::live(std::string_view name) {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if ((*it)->name == name && !(*it)->destroyed) return it->get();
    return nullptr;
}

WindowRecord* NullToolkit::front() { return front_; }

int NullToolkit::live_count() const {
    int n = 0;
    for (const auto& r : records_) n += r->destroyed ? 0 : 1;
    return n;
}

// `&&` skips `mouse_up` when `mouse_down` found no window. If the down handler destroys the
// window, the up half returns false.
bool NullToolkit::click(std::string_view name, int x, int y) {
    return mouse_down(name, x, y) && mouse_up(name, x, y);
}

bool NullToolkit::mouse_down(std::string_view name, int x, int y) {
    WindowRecord* r = live(name);
    if (!r) return false;
    r->events->on_mouse_down(x, y);
    return true;
}

bool NullToolkit::mouse_up(std::string_view name, int x, int y) {
    WindowRecord* r = live(name);
    if (!r) return false;
    r->events->on_mouse_up(x, y);
    return true;
}

bool NullToolkit::press(std::string_view name, int button_id) {
    WindowRecord* r = live(name);
    if (!r) return false;
    r->events->on_button(button_id);
    return true;
}

// The window goes off screen and stops being front before `on_close` runs, so the handler sees it
// already hidden. The record is not destroyed here; that happens only when its Window is deleted.
bool NullToolkit::close(std::string_view name) {
    WindowRecord* r = live(name);
    if (!r) return false;
    r->on_screen = false;
    if (front_ == r) front_ = nullptr;
    calls_.push_back("close " + r->name);
    r->events->on_close();
    return true;
}

// Only the flag changes: no log entry and no event, as the header says.
bool NullToolkit::minimise(std::string_view name) {
    WindowRecord* r = live(name);
    if (!r) return false;
    r->minimised = true;
    return true;
}

}  // namespace pel::platform::null
