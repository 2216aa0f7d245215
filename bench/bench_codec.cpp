// Decoding every embedded picture and scaling the stretched ones to their rectangles,
// as the program does when it makes all nineteen windows, against a plain memcpy of
// the same file bytes. Both run in turn, many times; the ratio is of the medians.
// Scaling is also given per output pixel of the stretched pictures.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/assets.h"
#include "app/scene.h"
#include "bench/timing.h"
#include "codec/bmp.h"
#include "codec/resample.h"

using namespace pel;

namespace {

// One embedded picture as the program would decode it; the window it belongs to lets times add up
// per window.
struct Job {
    Win window;
    std::span<const std::uint8_t> file;
    bool stretch;
    // From control_rect at 96 dpi, so a natural picture gets its bitmap's own size; only stretched
    // ones use this as the scale target.
    int width, height;  // the control's rectangle at 96 dpi
};

// One job per Picture control in each layout, so a file shown by two controls is decoded twice, as
// the windows would.
std::vector<Job> every_picture() {
    std::vector<Job> jobs;
    for (const Layout& l : layouts())
        for (const Control& c : l.controls)
            if (c.kind == Kind::Picture) {
                const platform::Rect r = control_rect(c, 96);
                jobs.push_back({l.name, asset_bytes(c.picture), c.stretch, r.w, r.h});
            }
    return jobs;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    const std::vector<Job> jobs = every_picture();
    std::size_t bytes = 0, scaled_pixels = 0;
    for (const Job& j : jobs) {
        bytes += j.file.size();
        if (j.stretch) scaled_pixels += static_cast<std::size_t>(j.width) * static_cast<std::size_t>(j.height);
    }
    // The memcpy pass lays every file back to back here, so the buffer holds the total of all file
    // sizes.
    std::vector<std::uint8_t> copy(bytes);

    std::vector<double> decode_scale, decode_only, scale_only, memcpy_us;
    std::vector<std::vector<double>> window_decode(kWindowCount), window_scale(kWindowCount);
    // Gathers output sizes and a copied byte so the timed work has a result that is printed and
    // cannot be dropped.
    std::size_t sink = 0;
    for (int r = 0; r < rounds; ++r) {
        double t0 = bench::now_us(), t_scale = 0;
        std::vector<double> wd(kWindowCount), ws(kWindowCount);
        for (const Job& j : jobs) {
            const double d0 = bench::now_us();
            codec::Image img = *codec::decode_bmp(j.file).value;
            const double s0 = bench::now_us();
            if (j.stretch) img = codec::resample_area(img, j.width, j.height);
            const double s1 = bench::now_us();
            wd[static_cast<std::size_t>(j.window)] += s0 - d0;
            ws[static_cast<std::size_t>(j.window)] += s1 - s0;
            t_scale += s1 - s0;
            sink += img.px.size();
        }
        for (std::size_t w = 0; w < kWindowCount; ++w) {
            window_decode[w].push_back(wd[w]);
            window_scale[w].push_back(ws[w]);
        }
        const double t1 = bench::now_us();
        decode_scale.push_back(t1 - t0);
        scale_only.push_back(t_scale);
        // Decode time is what remains of the round after scaling, so it also carries the loop and
        // bookkeeping cost: a 9000 us round with 3000 us of scaling gives 6000.
        decode_only.push_back(t1 - t0 - t_scale);

        t0 = bench::now_us();
        std::size_t at = 0;
        for (const Job& j : jobs) {
            std::memcpy(copy.data() + at, j.file.data(), j.file.size());
            at += j.file.size();
        }
        // Reads a different byte each round, r modulo the total size.
        sink += copy[static_cast<std::size_t>(r) % bytes];
        memcpy_us.push_back(bench::now_us() - t0);
    }
    const double ds = bench::median(decode_scale), mc = bench::median(memcpy_us);
    std::printf("decode+scale: %zu pictures, %zu file bytes, %d rounds (sink %zu)\n", jobs.size(), bytes, rounds, sink % 10);
    std::printf("  decode and scale  %9.0f us   (decode %.0f us, scale %.0f us)\n", ds, bench::median(decode_only),
                bench::median(scale_only));
    // Median scale microseconds times 1000 over output pixels gives nanoseconds: 3000 us over
    // 1,000,000 pixels is 3.0 ns.
    std::printf("  scale per output pixel %4.1f ns   (%zu output pixels)\n", bench::median(scale_only) * 1000 / static_cast<double>(scaled_pixels),
                scaled_pixels);
    std::printf("  memcpy            %9.0f us\n", mc);
    // A ratio of the two medians, not the median of each round's ratio.
    std::printf("  ratio             %9.1fx memcpy\n", ds / mc);
    std::printf("per window (median us):  decode  scale\n");
    for (std::size_t w = 0; w < kWindowCount; ++w)
        std::printf("  %-9s             %7.0f %6.0f\n", window_name(static_cast<Win>(w)), bench::median(window_decode[w]),
                    bench::median(window_scale[w]));
}
