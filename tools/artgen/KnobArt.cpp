#include "tools/artgen/KnobArt.h"

#include "tools/artgen/ParallelFor.h"
#include "tools/artgen/PixelCanvas.h"

namespace artgen
{
    namespace
    {
        struct Surface
        {
            Vec3 normal;
            Rgba albedo;
            double gloss = 0;      // specular strength
            double sharpness = 40; // specular exponent
            bool brushed = false;  // concentric brushing: anisotropic highlight
            Vec3 tangent;
        };

        Rgba lightSurface (const Surface& s)
        {
            const auto light = lightDirection();
            const Vec3 view { 0, 0, 1 };
            const auto halfway = (light + view).normalised();
            const auto diffuse = std::max (0.0, s.normal.dot (light));

            double specular;
            if (s.brushed)
            {
                const auto th = s.tangent.dot (halfway);
                specular = std::pow (std::max (0.0, std::sqrt (std::max (0.0, 1.0 - th * th))), s.sharpness);
            }
            else
            {
                specular = std::pow (std::max (0.0, s.normal.dot (halfway)), s.sharpness);
            }

            // A soft "sky" term so surfaces facing up the panel read lighter than those facing down.
            const auto sky = 0.5 - 0.5 * s.normal.y;
            auto c = s.albedo * (0.16 + 0.70 * diffuse + 0.14 * sky);
            c = c + Rgba { 1.0, 0.97, 0.92, 0 } * (s.gloss * specular);
            c.a = 1.0;
            return c;
        }

        Vec3 tilted (double ex, double ey, double outward, double tangential = 0.0)
        {
            // ex, ey: the radial unit vector in the image plane.
            return Vec3 { ex * outward - ey * tangential, ey * outward + ex * tangential, 1.0 }.normalised();
        }

        Rgba shadeKnob (const KnobStyle& style, double px, double py, double cx, double cy, double radius, double angle)
        {
            const auto dx = px - cx, dy = py - cy;
            const auto r = std::sqrt (dx * dx + dy * dy);
            const auto rho = r / radius;
            const auto ex = r > 0 ? dx / r : 0.0, ey = r > 0 ? dy / r : -1.0;

            // Pointer direction and where this point lies across and along it.
            const auto dirX = std::sin (angle), dirY = -std::cos (angle);
            const auto along = (dx * dirX + dy * dirY) / radius;
            const auto across = std::abs (dx * dirY - dy * dirX) / radius;

            if (rho > 1.0)
            {
                // Cast shadow towards the lower right and a tight contact shadow.
                const auto sx = px - (cx + radius * 0.08), sy = py - (cy + radius * 0.13);
                const auto sd = std::sqrt (sx * sx + sy * sy) / radius;
                const auto cast = 0.50 * (1.0 - smoothStep (0.80, 1.30, sd));
                const auto contact = 0.45 * (1.0 - smoothStep (1.0, 1.07, rho));
                return { 0.02, 0.015, 0.01, std::min (0.85, cast + contact) };
            }

            Surface s;

            if (rho > 0.84)
            {
                // Skirt: rounds off outwards; spun metal.
                const auto t = (rho - 0.84) / 0.16;
                s.normal = tilted (ex, ey, 0.25 + 1.6 * t * t);
                s.albedo = style.skirt;
                s.gloss = 0.55;
                s.sharpness = 18;
                s.brushed = true;
                s.tangent = { -ey, ex, 0 };

                // The engraved index line on the skirt.
                if (along > 0 && across < 0.04)
                    s.albedo = style.skirtIndex, s.gloss *= 0.3;
            }
            else if (rho > 0.64)
            {
                // Fluted grip: each flute tilts the normal sideways, so the flutes glint as the knob turns.
                const auto phi = std::atan2 (dy, dx) - angle;
                const auto phase = phi * style.flutes / (2.0 * pi);
                const auto ripple = std::sin (2.0 * pi * phase);
                const auto edge = (rho - 0.64) / 0.20;
                s.normal = tilted (ex, ey, 0.10 + 0.55 * edge * edge, 0.55 * ripple);
                s.albedo = style.body;
                s.gloss = 0.55;
                s.sharpness = 26;
            }
            else if (rho > 0.595)
            {
                // Chamfer from the grip down onto the cap.
                s.normal = tilted (ex, ey, -0.85);
                s.albedo = style.body * 1.25;
                s.gloss = 0.7;
                s.sharpness = 30;
            }
            else
            {
                // Cap: a very shallow dome.
                s.normal = tilted (ex, ey, 0.22 * rho);
                s.albedo = style.cap;

                if (style.brushedCap)
                {
                    s.gloss = 0.50;
                    s.sharpness = 9;
                    s.brushed = true;
                    s.tangent = { -ey, ex, 0 };
                    // Fine concentric tooling rings.
                    const auto ring = 0.04 * std::sin (r * 2.6);
                    s.albedo = s.albedo * (1.0 + ring);
                }
                else
                {
                    s.gloss = 0.9;
                    s.sharpness = 60;
                }

                // Painted pointer line, rounded at the inner end.
                const auto halfWidth = 0.05;
                if (along > 0.14 && along < 0.56 && across < halfWidth)
                    s.albedo = style.pointer, s.gloss *= 0.4;
                else if (std::hypot (along - 0.14, across) < halfWidth)
                    s.albedo = style.pointer, s.gloss *= 0.4;
            }

            return lightSurface (s);
        }
    }

    double knobAngleForFrame (int frame, int frames) noexcept
    {
        const auto span = k36art::knobTravelDegrees * pi / 180.0;
        const auto t = frames > 1 ? frame / double (frames - 1) : 0.0;
        return -0.5 * span + span * t;
    }

    juce::Image renderKnobStrip (const KnobStyle& style, int frameWidth, int frameHeight, int frames)
    {
        juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * frames, true, juce::SoftwareImageType());

        const auto cx = frameWidth * 0.5, cy = frameHeight * 0.5;
        const auto radius = style.radiusFraction * 0.5 * std::min (frameWidth, frameHeight);

        // Frames are independent and hold no text, so they can be shaded side by side.
        std::vector<juce::Image> images ((size_t) frames);

        parallelFor (frames, [&] (int frame)
        {
            const auto angle = knobAngleForFrame (frame, frames);
            PixelCanvas canvas (frameWidth, frameHeight);
            canvas.shade (2, [&] (double x, double y) { return shadeKnob (style, x, y, cx, cy, radius, angle); });
            images[(size_t) frame] = canvas.toImage (true);
        });

        juce::Graphics g (strip);
        for (int frame = 0; frame < frames; ++frame)
            g.drawImageAt (images[(size_t) frame], 0, frame * frameHeight);

        return strip;
    }
}
