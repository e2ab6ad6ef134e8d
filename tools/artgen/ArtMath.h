/*
 * Provides stateless arithmetic for shading, where each result depends on the arguments alone. The
 * noise is layered: fractalNoise sums octaves of valueNoise, which blends hashUnit values from the
 * four surrounding lattice points, which in turn scale the bits of hash. Changing a constant in
 * hash therefore changes every texture built on it. Colour arithmetic does not clamp, so callers
 * must bring components back into range themselves.
 */
#pragma once

// Small value types for the per-pixel shading of the artwork: vectors, linear
// colours and a deterministic hash noise (no random generator, so every run
// draws the same bits).

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artgen
{
    constexpr double pi = 3.14159265358979323846;

    struct Vec3
    {
        double x = 0, y = 0, z = 0;

        Vec3 operator+ (Vec3 o) const noexcept   { return { x + o.x, y + o.y, z + o.z }; }
        Vec3 operator- (Vec3 o) const noexcept   { return { x - o.x, y - o.y, z - o.z }; }
        Vec3 operator* (double k) const noexcept { return { x * k, y * k, z * k }; }
        double dot (Vec3 o) const noexcept       { return x * o.x + y * o.y + z * o.z; }
        double length() const noexcept           { return std::sqrt (dot (*this)); }

        Vec3 normalised() const noexcept
        {
            const auto l = length();
            // A zero vector has no direction, so it becomes the unit vector along z instead of
            // dividing by zero.
            return l > 0 ? *this * (1.0 / l) : Vec3 { 0, 0, 1 };
        }
    };

    // Colour with straight (not premultiplied) alpha, components 0..1.
    struct Rgba
    {
        double r = 0, g = 0, b = 0, a = 1;

        // Scaling and adding leave the left operand's alpha alone, so light can be added without
        // changing coverage.
        Rgba operator* (double k) const noexcept { return { r * k, g * k, b * k, a }; }
        Rgba operator+ (Rgba o) const noexcept   { return { r + o.r, g + o.g, b + o.b, a }; }
    };

    inline Rgba rgb (std::uint32_t hex, double alpha = 1.0) noexcept
    {
        // Takes the bytes as red, green, blue from high to low: 0xB58B4C gives 181, 139 and 76,
        // each divided by 255.
        return { ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha };
    }

    inline double clamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

    inline double smoothStep (double e0, double e1, double x) noexcept
    {
        // The edges must differ, or this divides by zero. With edges 0 and 10, x = 2.5 gives u =
        // 0.25 and a result of about 0.156. Edges in falling order give a falling ramp.
        const auto u = clamp01 ((x - e0) / (e1 - e0));
        return u * u * (3.0 - 2.0 * u);
    }

    inline Rgba mix (Rgba a, Rgba b, double t) noexcept
    {
        // t is not clamped: values outside 0..1 extrapolate beyond the two colours.
        return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
    }

    // Straight-alpha "over": top drawn on bottom.
    inline Rgba over (Rgba top, Rgba bottom) noexcept
    {
        const auto a = top.a + bottom.a * (1.0 - top.a);
        // Two fully transparent colours would otherwise divide by zero below.
        if (a <= 0.0)
            return { 0, 0, 0, 0 };

        const auto k = bottom.a * (1.0 - top.a);
        // Dividing by a returns the sum to straight alpha. Red at alpha 0.5 over black at 0.5
        // gives a = 0.75, k = 0.25 and red 0.5 / 0.75, about 0.67.
        return { (top.r * top.a + bottom.r * k) / a, (top.g * top.a + bottom.g * k) / a, (top.b * top.a + bottom.b * k) / a, a };
    }

    inline std::uint32_t hash (int x, int y, int seed) noexcept
    {
        // The casts to unsigned make negative coordinates and overflowing products wrap in a
        // defined way.
        auto h = (std::uint32_t) x * 374761393u + (std::uint32_t) y * 668265263u + (std::uint32_t) seed * 2147483647u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return h ^ (h >> 16);
    }

    // Uniform in -1..1 per integer lattice point.
    inline double hashUnit (int x, int y, int seed) noexcept
    {
        return (hash (x, y, seed) & 0xffffff) / double (0x7fffff) - 1.0;
    }

    // Smooth value noise in -1..1.
    inline double valueNoise (double x, double y, int seed) noexcept
    {
        // Floor, not a plain cast, keeps cells continuous below zero: -0.25 belongs to cell -1
        // with fraction 0.75.
        const auto xi = (int) std::floor (x), yi = (int) std::floor (y);
        const auto fx = x - xi, fy = y - yi;
        // These weights have zero slope at 0 and 1, which avoids visible creases where cells meet.
        const auto sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const auto a = hashUnit (xi, yi, seed),     b = hashUnit (xi + 1, yi, seed);
        const auto c = hashUnit (xi, yi + 1, seed), d = hashUnit (xi + 1, yi + 1, seed);
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
    }

    // Needs at least one octave, since with none the final division is 0 / 0.
    inline double fractalNoise (double x, double y, int seed, int octaves) noexcept
    {
        double sum = 0, amplitude = 0.5, norm = 0;
        for (int i = 0; i < octaves; ++i)
        {
            // A separate seed for each octave keeps them from repeating one another's lattice
            // values.
            sum += amplitude * valueNoise (x, y, seed + i * 31);
            norm += amplitude;
            x *= 2.03;
            y *= 2.03;
            amplitude *= 0.5;
        }
        // Dividing by the summed weights keeps the scale independent of the octave count; three
        // octaves weigh 0.5 + 0.25 + 0.125 = 0.875.
        return sum / norm;
    }

    // The one light of the whole faceplate: from the upper left, above the panel.
    inline Vec3 lightDirection() noexcept { return Vec3 { -0.45, -0.62, 0.64 }.normalised(); }
}
