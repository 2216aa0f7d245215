// Randomized model test: long random sequences of user actions, run on the real
// program and on the reference model side by side, compared after every step.
//   PELIDROME_MODEL_STEPS  steps in all (default 12000), over as many fresh programs as that takes
//   PELIDROME_MODEL_SEED   first sequence's seed (default: random, printed); sequence i uses seed + i
//   PELIDROME_MODEL_SETTLE_MS  wait after each step, for runs on a real X server (QT_QPA_PLATFORM=xcb)
// A failing sequence is shrunk by delta debugging to the few steps that still fail.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>

#include <QApplication>
#include <gtest/gtest.h>

#include "tests/model/model.h"
#include "tests/model/program.h"

namespace pel::model {
namespace {

constexpr int kMaxSequence = 200;
constexpr int kMaxShrinkRuns = 1500;

// How often the run passed through the situations that matter most, so that a
// reader can see that the random sequences reach them.
struct Reached {
    long shown_again_after_hide = 0, created_again_after_close = 0, main_closed_with_others_open = 0;
    long more_with_page_two_open = 0, ended_by_close = 0, ended_by_ok = 0, ten_or_more_visible = 0;
};

struct Place {
    int x, y;
};

// The model plus what a user could know about minimising: after a Show on a minimised
// window the platform may or may not have restored it, so such a window takes no
// clicks or keys until the user restores it.
struct Tracker {
    Model model = Model::started();
    std::array<bool, kWindowCount> maybe_minimised{};
    // Where the user last put a window; empty for a new window, which stands where the
    // platform puts it. A hidden window must come back here, a closed one forgets it.
    std::array<std::optional<Place>, kWindowCount> place{};
    std::array<bool, kWindowCount> ever_closed{};
    Reached* reached = nullptr;  // counted only for steps that ran

    bool allows(const Action& a) const {
        if (model.ended || model[a.window] != St::Visible) return false;
        switch (a.kind) {
            case Action::Click:
            case Action::Press:
            case Action::Move: return !maybe_minimised[static_cast<std::size_t>(a.window)];
            case Action::Minimise: return layout(a.window).min_button;
            case Action::Close:
            case Action::Restore: return true;
        }
        return false;
    }

    void step(const Action& a) {
        if (reached) count(a);
        bool& minimised = maybe_minimised[static_cast<std::size_t>(a.window)];
        switch (a.kind) {
            case Action::Click:
            case Action::Press: apply(effect_of(a)); break;
            case Action::Close:
                minimised = false;
                place[static_cast<std::size_t>(a.window)].reset();
                model.close(a.window);
                break;
            case Action::Minimise: minimised = true; break;
            case Action::Restore: minimised = false; break;
            case Action::Move: place[static_cast<std::size_t>(a.window)] = Place{a.x, a.y}; break;
        }
    }

private:
    Effect effect_of(const Action& a) const {
        if (a.kind == Action::Press) return key_effect(a.window, a.key);
        if (a.kind != Action::Click) return {};
        const auto hit = control_at(a.window, a.x, a.y);
        return hit ? route(a.window, layout(a.window).controls[*hit].name) : Effect{};
    }

    void count(const Action& a) {
        const Effect e = effect_of(a);
        const Win shown = e.op == Effect::HideThenShow ? e.b : e.a;
        const std::size_t i = static_cast<std::size_t>(shown);
        if (e.op == Effect::Show || e.op == Effect::HideThenShow) {
            reached->shown_again_after_hide += model[shown] == St::Hidden;
            reached->created_again_after_close += model[shown] == St::Absent && ever_closed[i];
        }
        reached->more_with_page_two_open += e.op == Effect::HideThenShow && model[Win::frmSWNE2] == St::Visible;
        if (a.kind == Action::Close) {
            ever_closed[static_cast<std::size_t>(a.window)] = true;
            reached->main_closed_with_others_open +=
                a.window == Win::frmMain && std::count(model.st.begin(), model.st.end(), St::Visible) > 1;
        }
        Model after = model;
        a.kind == Action::Close ? after.close(a.window) : after.apply(e);
        reached->ended_by_close += after.ended && a.kind == Action::Close;
        reached->ended_by_ok += after.ended && e.op == Effect::Hide;
        reached->ten_or_more_visible += std::count(after.st.begin(), after.st.end(), St::Visible) >= 10;
    }

    void apply(Effect e) {
        for (Win w : {e.a, e.b})
            if (e.op != Effect::None && model[w] == St::Absent) {
                maybe_minimised[static_cast<std::size_t>(w)] = false;
                place[static_cast<std::size_t>(w)].reset();
            }
        model.apply(e);
    }
};

// A point in the client area: mostly on controls (centres, insides, the pixels on and
// just beyond their edges), the rest anywhere, margins and gaps included.
std::pair<int, int> pick_point(std::mt19937_64& rng, Win w) {
    const Layout& l = layout(w);
    const int cw = l.client_width / 15, ch = l.client_height / 15;
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    const int roll = below(100);
    if (roll < 20 || l.controls.empty()) return {below(cw), below(ch)};
    const PixelRect r = pixel_rect(l.controls[static_cast<std::size_t>(below(static_cast<int>(l.controls.size())))]);
    int x = r.x + r.w / 2, y = r.y + r.h / 2;
    if (roll < 65) {
        x = r.x + below(r.w);
        y = r.y + below(r.h);
    } else if (roll < 85) {
        const int xs[] = {r.x - 1, r.x, r.x + r.w - 1, r.x + r.w, x};
        const int ys[] = {r.y - 1, r.y, r.y + r.h - 1, r.y + r.h, y};
        x = xs[below(5)];
        y = ys[below(5)];
    }
    return {std::clamp(x, 0, cw - 1), std::clamp(y, 0, ch - 1)};
}

// A whole sequence from its seed: actions are drawn against the model alone, until
// the model ends or the sequence is long enough.
std::vector<Action> generate(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    Tracker t;
    std::vector<Action> script;
    // Some sequences close windows often and end soon (the end of the program matters),
    // others seldom and open many windows.
    const int close_weight = std::array{3, 8, 14}[rng() % 3];
    const int weights[] = {64, close_weight, 7, 7, 16, 6};  // Click, Close, Minimise, Restore, Press, Move
    std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
    while (!t.model.ended && static_cast<int>(script.size()) < kMaxSequence) {
        Action a{static_cast<Action::Kind>(kind(rng)), static_cast<Win>(rng() % kWindowCount)};
        if (!t.allows(a)) continue;
        if (a.kind == Action::Click) std::tie(a.x, a.y) = pick_point(rng, a.window);
        if (a.kind == Action::Press) a.key = static_cast<Key>(rng() % kKeyCount);
        if (a.kind == Action::Move) a.x = static_cast<int>(rng() % 700), a.y = static_cast<int>(rng() % 500);
        t.step(a);
        script.push_back(a);
    }
    return script;
}

struct Outcome {
    std::vector<Action> done;     // the steps that ran
    std::optional<std::string> failure;
};

// Compares states, instance counts and the end; `before` is the model as it was before
// the step, and `serials` the widget that each class had then: a class that was there
// and still is must show the same widget (a hidden window comes back as it was).
std::optional<std::string> compare(Program& p, const Model& before, const Tracker& t,
                                   std::array<int, kWindowCount>& serials) {
    const Model& m = t.model;
    std::ostringstream out;
    const auto seen = p.seen();
    for (std::size_t i = 0; i < kWindowCount; ++i) {
        const Win w = static_cast<Win>(i);
        if (seen[i].count > 1)
            out << "  " << window_name(w) << ": " << seen[i].count << " windows, want at most one\n";
        else if (seen[i].state() != m[w])
            out << "  " << window_name(w) << ": " << st_name(seen[i].state()) << ", want " << st_name(m[w]) << "\n";
        else if (m[w] != St::Absent && before[w] != St::Absent && seen[i].serial != serials[i])
            out << "  " << window_name(w) << ": a new window, want the one that was there\n";
        else if (m[w] == St::Visible && t.place[i] && (seen[i].x != t.place[i]->x || seen[i].y != t.place[i]->y))
            out << "  " << window_name(w) << ": at (" << seen[i].x << ", " << seen[i].y << "), want it where the user put it, ("
                << t.place[i]->x << ", " << t.place[i]->y << ")\n";
        serials[i] = seen[i].serial;
    }
    if (p.ended() != m.ended) out << "  program " << (p.ended() ? "ended" : "runs on") << ", want it "
                                  << (m.ended ? "ended" : "running") << "\n";
    if (p.ended() != p.registry_ended()) out << "  the registry's ended flag disagrees with the quit it sent\n";
    if (out.str().empty()) return std::nullopt;
    return out.str();
}

// Runs the script on a fresh program, skipping steps that the model does not allow
// at that point (which only happens in shrunk scripts).
Outcome run(const std::vector<Action>& script, Reached* reached = nullptr) {
    Outcome o;
    {
        Tracker t;
        t.reached = reached;
        Program program;
        std::array<int, kWindowCount> serials{};
        if ((o.failure = compare(program, Model{}, t, serials))) {
            *o.failure = "at start-up:\n" + *o.failure;
            return o;
        }
        for (const Action& a : script) {
            if (!t.allows(a)) continue;
            const Model before = t.model;
            program.perform(a);
            t.step(a);
            o.done.push_back(a);
            if ((o.failure = compare(program, before, t, serials))) {
                *o.failure = "after step " + std::to_string(o.done.size()) + " (" + a.describe() + "):\n" + *o.failure;
                return o;
            }
            if (t.model.ended) break;
        }
    }
    if (const int left = live_program_widgets(); left != 0)
        o.failure = std::to_string(left) + " program windows still exist after the program was torn down\n";
    return o;
}

// Delta debugging (ddmin): drop ever smaller chunks while the script still fails.
std::vector<Action> shrink(std::vector<Action> script, int& runs) {
    std::size_t parts = 2;
    while (script.size() >= 2 && runs < kMaxShrinkRuns) {
        const std::size_t chunk = (script.size() + parts - 1) / parts;
        bool reduced = false;
        for (std::size_t start = 0; start < script.size() && runs < kMaxShrinkRuns; start += chunk) {
            std::vector<Action> rest(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(start));
            rest.insert(rest.end(), script.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, script.size())),
                        script.end());
            ++runs;
            Outcome o = run(rest);
            if (o.failure) {
                script = std::move(o.done);
                parts = std::max<std::size_t>(parts - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (parts >= script.size()) break;
            parts = std::min(parts * 2, script.size());
        }
    }
    return script;
}

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(ModelTest, RandomUserSequencesMatchTheModel) {
    const std::uint64_t base = env_number("PELIDROME_MODEL_SEED", std::random_device{}());
    const std::uint64_t want_steps = env_number("PELIDROME_MODEL_STEPS", 12000);
    std::cout << "model test: seed " << base << " (replay: PELIDROME_MODEL_SEED=" << base << ")" << std::endl;

    const auto begin = std::chrono::steady_clock::now();
    std::uint64_t steps = 0, sequences = 0, endings = 0;
    Reached reached;
    while (steps < want_steps) {
        const std::uint64_t seed = base + sequences++;
        const std::vector<Action> script = generate(seed);
        Outcome o = run(script, &reached);
        steps += o.done.size();
        if (!o.failure) {
            endings += !script.empty() && o.done.size() == script.size() && static_cast<int>(script.size()) < kMaxSequence;
            continue;
        }
        std::cout << "sequence with seed " << seed << " failed " << *o.failure << "shrinking " << o.done.size()
                  << " steps..." << std::endl;
        int runs = 0;
        const std::vector<Action> small = shrink(o.done, runs);
        const Outcome again = run(small);
        std::ostringstream report;
        report << "seed " << seed << " (replay alone: PELIDROME_MODEL_SEED=" << seed
               << " PELIDROME_MODEL_STEPS=1), shrunk in " << runs << " runs to " << again.done.size() << " steps:\n";
        for (std::size_t i = 0; i < again.done.size(); ++i) report << "  " << i + 1 << ". " << again.done[i].describe() << "\n";
        report << (again.failure ? "fails " + *again.failure : std::string("(the shrunk sequence passes; see the original failure above)\n"));
        FAIL() << report.str();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::cout << "model test: " << steps << " steps in " << sequences << " sequences (" << endings
              << " ran to the program's end), " << seconds << " s\n"
              << "  reached: " << reached.shown_again_after_hide << " shows of a hidden window, "
              << reached.created_again_after_close << " re-creations after a close, "
              << reached.main_closed_with_others_open << " closes of frmMain with others open, "
              << reached.more_with_page_two_open << " \"&More...\" with page 2 open, "
              << reached.ten_or_more_visible << " steps with ten or more windows visible; ends by a close "
              << reached.ended_by_close << ", by OK " << reached.ended_by_ok << std::endl;
}

}  // namespace
}  // namespace pel::model

namespace {

QtMessageHandler g_default_handler = nullptr;

// The offscreen platform cannot raise windows and says so at every Show.
void quiet_offscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support raise()"))) return;
    if (g_default_handler) g_default_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    g_default_handler = qInstallMessageHandler(quiet_offscreen);
    // Offscreen unless told otherwise; one application for all the fresh programs.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int qt_argc = 1;
    char name[] = "model_test";
    char* qt_argv[] = {name, nullptr};
    QApplication app(qt_argc, qt_argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
