// Our own random numbers and 2-D simplex noise, so that every platform and
// standard library draws the same pictures from the same seed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace atlas {

// splitmix64: small, fast and the same on every platform; the only source of randomness here.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1) with 53 bits.
    double uniform();
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform in [0, n) by multiply-shift; the bias for small n is far below anything visible.
    std::uint32_t below(std::uint32_t n);

private:
    std::uint64_t state_;
};

// A seed from a name (FNV-1a), so that each picture of a set draws numbers of its own.
std::uint64_t seed_of(std::string_view name);

// 2-D simplex noise (skewed triangular lattice), values in about [-1, 1].
// The permutation comes from the seed, so two seeds give unrelated fields.
class Simplex2 {
public:
    // Details that change every value but not the kind of field. Two sets are in use,
    // and each is baked into committed pictures, so neither can take the other's place.
    struct Lattice {
        int directions;             // gradients: the 8 compass points, or 12 (four of them twice)
        bool shuffle_by_remainder;  // the permutation's swaps drawn as next() % n rather than below(n)
        double octave_dx, octave_dy;  // fbm: each octave's shift, so that the lattice origins never line up
    };
    static constexpr Lattice kWorldLattice{12, false, 17.31, -9.73};  // the world model and the icon
    static constexpr Lattice kMapLattice{8, true, 17.3, -9.1};        // parchment and pen wobble

    explicit Simplex2(std::uint64_t seed, const Lattice& lattice = kWorldLattice);
    double operator()(double x, double y) const;

    // Fractal sum: octaves at lacunarity 2 and gain 0.5, normalised to about [-1, 1].
    double fbm(double x, double y, int octaves) const;
    // Sharp crests where the noise crosses zero: 1 - |n|, summed the same way, in [0, 1].
    double ridged(double x, double y, int octaves) const;

private:
    std::array<std::uint8_t, 512> perm_{};  // hashes a lattice point
    std::array<std::uint8_t, 512> grad_{};  // perm_ reduced to a gradient index
    double octave_dx_, octave_dy_;
};

double smoothstep(double edge0, double edge1, double x);

}  // namespace atlas
