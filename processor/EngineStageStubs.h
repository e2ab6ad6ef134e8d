#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Stub: stand-ins for the engine's loudspeaker load (k36e::SpeakerLoad), power
// amplifier (k36e::AmpModel) and sample delay (k36e::SampleDelay) with the same
// members the processor drives. The real classes replace these aliases in
// processor/ChannelDsp.h once they land; until then the load fades between
// steps and passes the signal, and the amplifier is a unity stage.
namespace stub
{
    struct SpeakerLoad
    {
        double sampleRate = 48000.0;
        double fadeStep = 1.0;
        double fadeLevel = 0.0;
        double ampOhms = 0.0;
        bool on = false;
        bool pending = false;
        int loadStep = 0;

        void rebuild() noexcept {}
        void applyLoadStep() noexcept
        {
            static constexpr double ohms[] { 0.0, 0.7, 1.5, 2.5, 3.5, 7.0 };
            ampOhms = (loadStep >= 1 && loadStep <= 5) ? ohms[loadStep] : 0.0;
        }
        void reset() noexcept
        {
            if (pending) { pending = false; applyLoadStep(); }
            fadeLevel = on ? 1.0 : 0.0;
        }
        double processSample (double x) noexcept
        {
            if (! on || pending)
            {
                fadeLevel = std::max (0.0, fadeLevel - fadeStep);
                if (pending && fadeLevel <= 0.0) { pending = false; applyLoadStep(); }
            }
            else
            {
                fadeLevel = std::min (1.0, fadeLevel + fadeStep);
            }
            return x;
        }
        struct Thevenin { double openVoltage = 0.0, resistance = 0.0; };
        Thevenin theveninView() const noexcept { return { 0.0, 8.0 }; }
        void driveVoltage (double) noexcept {}
    };

    struct AmpModel
    {
        double period = 1.0 / 96000.0;
        double feedbackScale = 1.0;
        double theveninVoltage = 0.0, theveninResistance = 0.0;
        int overdriveCount = 0;

        void prepare (double rate) noexcept { period = 1.0 / rate; }
        void resetToRest() noexcept {}
        double processSample (double u) noexcept { return -u / (5.45339411 * 0.05773502692); }
    };

    struct SampleDelay
    {
        std::vector<double> buffer;
        int length = 0;
        int pos = 0;

        void setLength (int samples) { buffer.assign ((size_t) std::max (1, samples), 0.0); length = samples; pos = 0; }
        void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0); pos = 0; }
        double process (double x) noexcept
        {
            if (length <= 0) return x;
            const double y = buffer[(size_t) pos];
            buffer[(size_t) pos] = x;
            pos = pos + 1 >= length ? 0 : pos + 1;
            return y;
        }
    };
}
