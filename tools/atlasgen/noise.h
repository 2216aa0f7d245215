// Our own random numbers and 2-D simplex noise, so that every platform and
// standard library draws the same pictures from the same seed.
#pragma once

#include <array>
#include <cstdint>

namespace atlas {

// splitmix64: small, fast and the same on every platform; the only source of randomness here.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1) with 53 bits.
    double uniform();
    // Uniform in [0, n) by multiply-shift; the bias for small n is far below anything visible.
    std::uint32_t below(std::uint32_t n);

private:
    std::uint64_t state_;
};

// 2-D simplex noise (skewed triangular lattice), values in about [-1, 1].
// The permutation comes from the seed, so two seeds give unrelated fields.
class Simplex2 {
public:
    explicit Simplex2(std::uint64_t seed);
    double operator()(double x, double y) const;

    // Fractal sum: octaves at lacunarity 2 and gain 0.5, normalised to about [-1, 1].
    double fbm(double x, double y, int octaves) const;
    // Sharp crests where the noise crosses zero: 1 - |n|, summed the same way, in [0, 1].
    double ridged(double x, double y, int octaves) const;

private:
    std::array<std::uint8_t, 512> perm_{};
};

double smoothstep(double edge0, double edge1, double x);

}  // namespace atlas
