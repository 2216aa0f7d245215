// splitmix64 and 2-D simplex noise (after Gustavson's formulation, with our own
// seeded permutation and a gradient set of 12 directions, or of the 8 compass points).
#include "noise.h"

#include <cmath>

namespace atlas {

std::uint64_t SplitMix64::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double SplitMix64::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

std::uint32_t SplitMix64::below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
}

std::uint64_t seed_of(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

namespace {

// The first eight are the compass points, all that a lattice of 8 directions uses.
constexpr double kGrad[12][2] = {
    {1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0},
    {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1},
};

// Skew factors for two dimensions: (sqrt(3)-1)/2 and (3-sqrt(3))/6.
constexpr double kF2 = 0.36602540378443864676;
constexpr double kG2 = 0.21132486540518711775;

}  // namespace

Simplex2::Simplex2(std::uint64_t seed, const Lattice& lattice)
    : octave_dx_(lattice.octave_dx), octave_dy_(lattice.octave_dy) {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    SplitMix64 rng(seed);
    for (int i = 255; i > 0; --i) {
        const auto n = static_cast<std::uint32_t>(i + 1);
        const auto j = lattice.shuffle_by_remainder ? rng.next() % n : rng.below(n);
        std::swap(p[i], p[j]);
    }
    for (int i = 0; i < 512; ++i) {
        perm_[i] = p[i & 255];
        grad_[i] = static_cast<std::uint8_t>(perm_[i] % lattice.directions);
    }
}

double Simplex2::operator()(double xin, double yin) const {
    const double s = (xin + yin) * kF2;
    const double fi = std::floor(xin + s);
    const double fj = std::floor(yin + s);
    const double t = (fi + fj) * kG2;
    const double x0 = xin - (fi - t);
    const double y0 = yin - (fj - t);
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = 1 - i1;
    const double x1 = x0 - i1 + kG2, y1 = y0 - j1 + kG2;
    const double x2 = x0 - 1.0 + 2.0 * kG2, y2 = y0 - 1.0 + 2.0 * kG2;
    // Wrap the lattice coordinates into the table; negative positions wrap too.
    const int ii = static_cast<int>(static_cast<long long>(fi) & 255);
    const int jj = static_cast<int>(static_cast<long long>(fj) & 255);

    auto corner = [](double x, double y, int g) {
        double t0 = 0.5 - x * x - y * y;
        if (t0 < 0) return 0.0;
        t0 *= t0;
        return t0 * t0 * (kGrad[g][0] * x + kGrad[g][1] * y);
    };
    const int g0 = grad_[ii + perm_[jj]];
    const int g1 = grad_[ii + i1 + perm_[jj + j1]];
    const int g2 = grad_[ii + 1 + perm_[jj + 1]];
    return 70.0 * (corner(x0, y0, g0) + corner(x1, y1, g1) + corner(x2, y2, g2));
}

double Simplex2::fbm(double x, double y, int octaves) const {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave is shifted so that the lattice origins never line up.
        sum += amp * (*this)(x + octave_dx_ * o, y + octave_dy_ * o);
        norm += amp;
        amp *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / norm;
}

double Simplex2::ridged(double x, double y, int octaves) const {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * (1.0 - std::fabs((*this)(x + 5.1 * o, y + 3.7 * o)));
        norm += amp;
        amp *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / norm;
}

double smoothstep(double edge0, double edge1, double x) {
    double t = (x - edge0) / (edge1 - edge0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

}  // namespace atlas
