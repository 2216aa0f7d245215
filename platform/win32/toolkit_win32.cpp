// The Windows backend: plain Win32 windows, painted from the core's draw list.
// Start at Win32Window::window_proc; the message loop is in Win32Toolkit::run.
#include <windows.h>
#include <windowsx.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/toolkit.h"

namespace pel::platform {
namespace {

constexpr wchar_t kClassWithIcon[] = L"PelidromeWindow";
constexpr wchar_t kClassWithoutIcon[] = L"PelidromeWindowNoIcon";
constexpr int kProgramIcon = 1;  // icon group of the program file
// Button ids stay clear of IDOK and IDCANCEL, which the dialog keys send on their own.
constexpr int kFirstButtonId = 1000;
// Posted to a window whose object was deleted from inside one of its own messages.
constexpr UINT kDeferredDestroy = WM_APP + 1;

std::wstring widen(std::string_view s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

COLORREF colour_ref(const Colour& c) {
    return c.kind == Colour::Kind::System ? GetSysColor(c.system) : RGB(c.r, c.g, c.b);
}

// System colours come from the colour scheme each time they are painted; that brush is
// the system's and must not be deleted.
void fill(HDC dc, const RECT& r, const Colour& c) {
    if (c.kind == Colour::Kind::System) {
        FillRect(dc, &r, GetSysColorBrush(c.system));
        return;
    }
    HBRUSH brush = CreateSolidBrush(RGB(c.r, c.g, c.b));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

RECT to_rect(const Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

// The family goes with the face, so that where a face is missing (wine, say) the font
// mapper stands in one of the same kind: a serif for Times New Roman.
DWORD family_of(std::string_view face) {
    if (face == "Times New Roman") return VARIABLE_PITCH | FF_ROMAN;
    if (face == "MS Sans Serif") return VARIABLE_PITCH | FF_SWISS;
    return DEFAULT_PITCH | FF_DONTCARE;
}

HFONT make_font(const Font& f, int pixels) {
    const std::string_view face = f.face ? f.face : "";
    return CreateFontW(-pixels, 0, 0, 0, f.weight, f.italic, f.underline, f.strikeout,
                       static_cast<DWORD>(f.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, family_of(face), widen(face).c_str());
}

class Win32Toolkit;

class Win32Window final : public Window {
public:
    Win32Window(Win32Toolkit& kit, const WindowSpec& layout, WindowEvents& events);
    ~Win32Window() override;

    void show_and_activate() override;
    void hide() override;

    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    LRESULT on_paint();
    LRESULT on_lbutton_down(LPARAM lp);
    LRESULT on_lbutton_up(LPARAM lp);
    LRESULT on_command(WPARAM wp, LPARAM lp);
    LRESULT on_activate(WPARAM wp, LPARAM lp);
    LRESULT on_close();
    LRESULT on_get_def_id();
    LRESULT on_sys_color_change();
    void paint_item(HDC dc, const DrawItem& item, HFONT font);

    Win32Toolkit& kit_;
    WindowSpec layout_;
    WindowEvents& events_;
    HWND hwnd_ = nullptr;
    std::vector<HFONT> fonts_;  // one per draw item; null for pictures
    std::vector<HWND> buttons_;
    std::vector<HFONT> button_fonts_;
};

class Win32Toolkit final : public Toolkit {
public:
    Win32Toolkit();
    int dpi() const override { return dpi_; }
    std::unique_ptr<Window> create_window(const WindowSpec& layout, WindowEvents& events) override;
    int run() override;
    void quit() override { PostQuitMessage(0); }

    // Calls into the core nest; a window deleted inside one must not be destroyed under
    // the message that is still being handled.
    int callback_depth = 0;

private:
    int dpi_ = 96;
};

// Counts a call into the core for the duration of a scope.
struct InCallback {
    explicit InCallback(Win32Toolkit& k) : kit(k) { ++kit.callback_depth; }
    ~InCallback() { --kit.callback_depth; }
    Win32Toolkit& kit;
};

Win32Window::Win32Window(Win32Toolkit& kit, const WindowSpec& layout, WindowEvents& events)
    : kit_(kit), layout_(layout), events_(events) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed single border, no maximise
    if (layout_.min_button) style |= WS_MINIMIZEBOX;
    const DWORD ex_style = WS_EX_CONTROLPARENT;
    RECT frame{0, 0, layout_.client_width, layout_.client_height};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);

    HINSTANCE inst = GetModuleHandleW(nullptr);
    hwnd_ = CreateWindowExW(ex_style, layout_.icon ? kClassWithIcon : kClassWithoutIcon,
                            widen(layout_.caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            inst, this);

    fonts_.reserve(layout_.items.size());
    for (const DrawItem& item : layout_.items)
        fonts_.push_back(item.kind == DrawItem::Kind::Label ? make_font(item.font, item.font_pixels) : nullptr);

    for (const ButtonSpec& b : layout_.buttons) {
        HWND button = CreateWindowExW(0, L"BUTTON", widen(b.caption).c_str(),
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                      b.rect.x, b.rect.y, b.rect.w, b.rect.h, hwnd_,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + b.id)),
                                      inst, nullptr);
        HFONT font = make_font(b.font, b.font_pixels);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        buttons_.push_back(button);
        button_fonts_.push_back(font);
    }
}

Win32Window::~Win32Window() {
    if (hwnd_) {
        // From here on the window procedure no longer reaches this object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        if (kit_.callback_depth > 0) {
            ShowWindow(hwnd_, SW_HIDE);
            PostMessageW(hwnd_, kDeferredDestroy, 0, 0);
        } else {
            DestroyWindow(hwnd_);
        }
    }
    // A hidden window paints nothing, so its fonts can go before the window itself does.
    for (HFONT f : fonts_)
        if (f) DeleteObject(f);
    for (HFONT f : button_fonts_) DeleteObject(f);
}

void Win32Window::show_and_activate() {
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
    UpdateWindow(hwnd_);
}

void Win32Window::hide() { ShowWindow(hwnd_, SW_HIDE); }

LRESULT CALLBACK Win32Window::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* self = static_cast<Win32Window*>(cs->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) {
        if (msg == kDeferredDestroy) {
            DestroyWindow(hwnd);
            return 0;
        }
        if (msg == WM_CLOSE) return 0;  // the object is gone; its window is on its way out
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    switch (msg) {
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: return self->on_paint();
    case WM_LBUTTONDOWN: return self->on_lbutton_down(lp);
    case WM_LBUTTONUP: return self->on_lbutton_up(lp);
    case WM_COMMAND: return self->on_command(wp, lp);
    case WM_ACTIVATE: return self->on_activate(wp, lp);
    case WM_CLOSE: return self->on_close();
    case DM_GETDEFID: return self->on_get_def_id();
    case WM_SYSCOLORCHANGE: return self->on_sys_color_change();
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Background, then every item bottom first, each cut to its clip rectangle, into a memory
// bitmap that goes to the screen in one piece.
LRESULT Win32Window::on_paint() {
    PAINTSTRUCT ps;
    HDC screen = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);

    fill(dc, client, layout_.background);
    for (std::size_t i = 0; i < layout_.items.size(); ++i) {
        const DrawItem& item = layout_.items[i];
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, item.clip.x, item.clip.y, item.clip.x + item.clip.w, item.clip.y + item.clip.h);
        paint_item(dc, item, fonts_[i]);
        RestoreDC(dc, saved);
    }

    BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(hwnd_, &ps);
    return 0;
}

void Win32Window::paint_item(HDC dc, const DrawItem& item, HFONT font) {
    RECT r = to_rect(item.rect);
    if (item.kind == DrawItem::Kind::Picture) {
        if (!item.image || item.image->px.empty()) return;
        const codec::Image& img = *item.image;
        // 0xAARRGGBB pixels lie in memory as blue, green, red, alpha: a 32-bit DIB as it is.
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = img.width;
        bmi.bmiHeader.biHeight = -img.height;  // top row first
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        if (img.width == item.rect.w && img.height == item.rect.h) {
            SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(img.width), static_cast<DWORD>(img.height),
                              0, 0, 0, static_cast<UINT>(img.height), img.px.data(), &bmi, DIB_RGB_COLORS);
        } else {
            // The core scales pictures to their rectangles; this is only a safety net.
            SetStretchBltMode(dc, HALFTONE);
            StretchDIBits(dc, r.left, r.top, item.rect.w, item.rect.h, 0, 0, img.width, img.height,
                          img.px.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
        }
        return;
    }
    if (item.opaque) fill(dc, r, item.back);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour_ref(item.fore));
    HGDIOBJ old_font = SelectObject(dc, font);
    const std::wstring text = widen(item.text);
    const UINT align = item.alignment == Align::Centre ? DT_CENTER : DT_LEFT;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK | DT_NOPREFIX | DT_TOP | align);
    SelectObject(dc, old_font);
}

// The press captures the mouse, so the release comes here wherever the button goes up;
// the core decides whether the two make a click.
LRESULT Win32Window::on_lbutton_down(LPARAM lp) {
    SetCapture(hwnd_);
    InCallback guard(kit_);
    events_.on_mouse_down(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    return 0;
}

LRESULT Win32Window::on_lbutton_up(LPARAM lp) {
    // Without the capture, the press was taken away or began somewhere else: no up of ours.
    if (GetCapture() != hwnd_) return 0;
    ReleaseCapture();
    InCallback guard(kit_);
    events_.on_mouse_up(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    return 0;  // `this` may be gone now
}

// Only our own buttons count: the dialog keys send IDOK for Enter and IDCANCEL for Esc,
// and neither stands for anything in this program.
LRESULT Win32Window::on_command(WPARAM wp, LPARAM lp) {
    const int id = LOWORD(wp) - kFirstButtonId;
    if (HIWORD(wp) != BN_CLICKED || lp == 0) return 0;
    for (const ButtonSpec& b : layout_.buttons) {
        if (b.id == id) {
            InCallback guard(kit_);
            events_.on_button(id);
            return 0;  // `this` may be gone now
        }
    }
    return 0;
}

// The window's one button holds the focus whenever the window is active.
LRESULT Win32Window::on_activate(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) != WA_INACTIVE && !buttons_.empty() && !HIWORD(wp)) {
        SetFocus(buttons_.front());
        return 0;
    }
    return DefWindowProcW(hwnd_, WM_ACTIVATE, wp, lp);
}

// Enter goes to the button that has the focus, as it does in a dialog box.
LRESULT Win32Window::on_get_def_id() {
    HWND focus = GetFocus();
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i] == focus)
            return MAKELRESULT(kFirstButtonId + layout_.buttons[i].id, DC_HASDEFID);
    return 0;
}

// System colours are looked up at each paint, so a new colour scheme needs only a repaint.
LRESULT Win32Window::on_sys_color_change() {
    InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
}

LRESULT Win32Window::on_close() {
    ShowWindow(hwnd_, SW_HIDE);
    InCallback guard(kit_);
    events_.on_close();  // the core deletes this window here
    return 0;
}

Win32Toolkit::Win32Toolkit() {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Win32Window::window_proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;  // painted in WM_PAINT
    wc.lpszClassName = kClassWithoutIcon;  // the system draws its default window icon
    RegisterClassExW(&wc);

    wc.lpszClassName = kClassWithIcon;
    wc.hIcon = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExW(&wc);

    HDC screen = GetDC(nullptr);
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
}

std::unique_ptr<Window> Win32Toolkit::create_window(const WindowSpec& layout, WindowEvents& events) {
    return std::make_unique<Win32Window>(*this, layout, events);
}

// Each window takes the dialog keys: Alt with an access key, Space and Enter on the
// focused button, Tab between controls.
int Win32Toolkit::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (top && IsDialogMessageW(top, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace

std::unique_ptr<Toolkit> make_toolkit() { return std::make_unique<Win32Toolkit>(); }

}  // namespace pel::platform
