/*
 * Dry samples go into one ring per channel, and each half-overlapped frame is transformed in small
 * steps and folded into smoothed band energies. Those energies weight the circuit's power curve,
 * giving the level change that the gain must cancel. The order is fixed: prepare first, then
 * pushBlock to keep the measurement running, with updateGain turning the latest energies into a
 * ramp that advanceGain walks. A frame's progress lives in fftState: 0 idle, 1 butterfly passes, 2
 * band sums.
 */
#include "engine/LoudnessMatcher.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <complex>

namespace k36e
{
    namespace
    {
        constexpr double pi = 3.141592653589793;
        constexpr double lowestBandHz = 20.0;
        // Equal energies stand in until a real frame arrives. Only their ratio counts, since a
        // common level cancels in updateGain.
        constexpr double flatBandEnergy = 1.0 / 2400.0;
        // The mean square of a Hann window, 3/8; dividing by it undoes the power the window
        // removes.
        constexpr double hannPowerSum = 0.375;
        constexpr double silentFramePower = 1e-10;
        constexpr double smoothingSeconds = 3.5;

        struct Biquad
        {
            double b0, b1, b2, a1, a2;

            std::complex<double> responseAt (std::complex<double> zInverse) const noexcept
            {
                const auto z2 = zInverse * zInverse;
                return (b0 + b1 * zInverse + b2 * z2) / (1.0 + a1 * zInverse + a2 * z2);
            }
        };

        // BS.1770's K-weighting at 48 kHz: the head's high shelf, then the RLB high-pass.
        constexpr Biquad kPreFilter { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
        constexpr Biquad kHighPass { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };

        // The size grows with the rate so that bins stay about 12 Hz apart: 48000 / 4096 and 96000
        // / 8192 are both 11.7 Hz.
        int32_t fftSizeForRate (double rate) noexcept
        {
            if (rate <= 50000.0)  return 4096;
            if (rate <= 100000.0) return 8192;
            return 16384;
        }

        int32_t log2Of (int32_t n) noexcept
        {
            int32_t bits = 0;

            while ((1 << bits) < n)
                ++bits;

            return bits;
        }
    }

    double LoudnessMatcher::kWeightingPower (double hz) noexcept
    {
        // The filters are evaluated at 48 kHz whatever the session rate is, because their
        // coefficients hold only there. Band centres stay below 20 kHz, so they are under that
        // rate's Nyquist limit.
        const auto zInverse = std::polar (1.0, -2.0 * pi * hz / 48000.0);
        return std::norm (kPreFilter.responseAt (zInverse) * kHighPass.responseAt (zInverse));
    }

    void LoudnessMatcher::computeKWeights() noexcept
    {
        for (int b = 0; b < bandCount; ++b)
            kWeights[b] = kWeightingPower (bandCentres[b]);
    }

    // Resizes the buffers and resets the curve indices, so it must not overlap with any other
    // method.
    void LoudnessMatcher::prepare (double rate, int channelCount)
    {
        ready = false;
        sampleRate = rate > 0.0 ? rate : 48000.0;
        channels = std::max (channelCount, 1);
        fftSize = fftSizeForRate (sampleRate);
        hop = fftSize / 2;
        const auto bits = log2Of (fftSize);
        // One step per butterfly pass plus one for the band sums: 12 + 1 for 4096 points.
        stageCount = bits + 1;
        // Scales squared bin magnitudes to mean-square signal power. The 2 accounts for the
        // negative frequencies, which are not summed.
        powerScale = 2.0 / (hannPowerSum * static_cast<double> (fftSize) * static_cast<double> (fftSize));

        const auto top = std::min (0.45 * sampleRate, 20000.0);
        const auto logSpan = std::log (top / lowestBandHz);

        for (int i = 0; i <= bandCount; ++i)
            bandEdges[i] = lowestBandHz * std::pow (top / lowestBandHz, i / static_cast<double> (bandCount));

        for (int b = 0; b < bandCount; ++b)
            bandCentres[b] = std::sqrt (bandEdges[b] * bandEdges[b + 1]);

        computeKWeights();

        const auto size = static_cast<size_t> (fftSize);
        // Bins marked -1 are left out of the sums: DC and whatever lies outside the band edges.
        binToBand.assign (size / 2 + 1, -1);

        for (size_t k = 1; k <= size / 2; ++k)
        {
            const auto hz = static_cast<double> (k) * sampleRate / fftSize;

            if (hz >= bandEdges[0] && hz < bandEdges[bandCount])
            {
                // Inverts the edge formula. At 48 kHz bin 2 is 23.4 Hz, giving floor (1.10), so
                // band 1. The clamp catches rounding at the outer edges.
                const auto band = static_cast<int> (std::floor (std::log (hz / lowestBandHz) * bandCount / logSpan));
                binToBand[k] = static_cast<int16_t> (std::clamp (band, 0, bandCount - 1));
            }
        }

        window.resize (size);
        bitReverse.resize (size);

        for (size_t i = 0; i < size; ++i)
        {
            window[i] = 0.5 * (1.0 - std::cos (2.0 * pi * static_cast<double> (i) / (fftSize - 1)));

            uint32_t reversed = 0;

            // Mirrors the index bits, so with 12 bits index 1 goes to 2048. Loading samples in
            // this order lets the passes run in place.
            for (int32_t b = 0; b < bits; ++b)
                reversed |= ((static_cast<uint32_t> (i) >> b) & 1u) << (bits - 1 - b);

            bitReverse[i] = reversed;
        }

        rings.assign (static_cast<size_t> (channels), std::vector<float> (size, 0.0f));
        fftRe.assign (size, 0.0);
        fftIm.assign (size, 0.0);

        // The share a new frame takes, from the hop's duration: 2048 samples at 48 kHz last 42.7
        // ms, giving about 0.012.
        smoothing = 1.0 - std::exp (-(hop / sampleRate) / smoothingSeconds);
        rampLength = static_cast<int32_t> (0.5 * sampleRate);

        // Unity curves make the measured ratio 1 until the writer publishes one. The three indices
        // below must stay distinct, or reader and writer would share a curve.
        for (auto& each : curve)
            std::fill (std::begin (each), std::end (each), 1.0);

        readerCurve = 0;
        sharedCurve.store (1);
        writerCurve = 2;
        writePos = hopCounter = filled = 0;
        std::fill (std::begin (bandEnergy), std::end (bandEnergy), flatBandEnergy);
        haveFirstFrame = false;
        frameChannel = 0;
        fftState = 0;
        fftSpan = 2;
        stepCarry = 0.0;

        currentGain = targetGain = 1.0;
        rampStep = 0.0;
        rampRemaining = 0;
        inputDb = outputDb = 0.0;
        enabled = false;
        targetDb = currentDb = 0.0;
        ready = true;
    }

    void LoudnessMatcher::reset() noexcept
    {
        for (auto& ring : rings)
            std::fill (ring.begin(), ring.end(), 0.0f);

        // With filled at 0, no new frame starts until fftSize fresh samples have arrived.
        writePos = hopCounter = filled = 0;
        std::fill (std::begin (bandEnergy), std::end (bandEnergy), flatBandEnergy);
        haveFirstFrame = false;
        frameChannel = 0;
        stepCarry = 0.0;
    }

    void LoudnessMatcher::pushBlock (const float* const* channelData, int channelCount, int samples) noexcept
    {
        if (! ready || channelData == nullptr)
            return;

        const auto used = std::min (channelCount, channels);

        if (used < 1 || samples <= 0)
            return;

        for (int i = 0; i < samples; ++i)
        {
            const auto at = static_cast<size_t> (writePos);

            // Prepared channels that the block lacks are written as silence, so every ring stays
            // aligned with the shared writePos.
            for (int c = 0; c < channels; ++c)
                rings[static_cast<size_t> (c)][at] = c < used && channelData[c] != nullptr ? channelData[c][i] : 0.0f;

            writePos = (writePos + 1) % fftSize;
            filled = std::min (filled + 1, fftSize);

            if (++hopCounter >= hop && filled == fftSize)
            {
                hopCounter = 0;

                // Finishes a late frame before startFrame overwrites the FFT buffers it is using.
                while (fftState != 0)
                    fftStep();

                startFrame();
            }
        }

        if (fftState != 0)
        {
            // Budgets stageCount + 2 steps per hop, so a frame normally ends before the next is
            // due. With 13 stages and 512 samples of a 2048 hop that is 3.75: three steps now,
            // 0.75 carried over.
            const auto steps = (stageCount + 2) * static_cast<double> (samples) / hop + stepCarry;
            const auto whole = static_cast<int> (steps);
            stepCarry = steps - whole;

            for (int s = 0; s < whole && fftState != 0; ++s)
                fftStep();
        }
    }

    void LoudnessMatcher::startFrame() noexcept
    {
        const auto& ring = rings[static_cast<size_t> (frameChannel)];
        // Channels take turns, one per frame, and the turn passes on even if this frame is
        // rejected below.
        frameChannel = (frameChannel + 1) % channels;

        auto sumOfSquares = 0.0;
        auto finite = true;

        for (int32_t i = 0; i < fftSize; ++i)
        {
            // The ring is full here, so writePos points at its oldest sample.
            const auto sample = static_cast<double> (ring[static_cast<size_t> ((writePos + i) % fftSize)]);
            const auto product = sample * window[static_cast<size_t> (i)];
            finite = finite && std::isfinite (product);
            fftRe[bitReverse[static_cast<size_t> (i)]] = product;
            sumOfSquares += product * product;
        }

        // Leaves fftState at 0, so the band energies hold through silence. A NaN let in would
        // persist in the smoothed energies for good; the negated comparison rejects one too.
        if (! finite || ! (sumOfSquares / (hannPowerSum * fftSize) >= silentFramePower))
            return;

        std::fill (fftIm.begin(), fftIm.end(), 0.0);
        fftSpan = 2;
        fftState = 1;
    }

    void LoudnessMatcher::fftStep() noexcept
    {
        if (fftState == 1)
        {
            const auto half = fftSpan / 2;
            const auto angle = -2.0 * pi / fftSpan;
            const auto rotateRe = std::cos (angle), rotateIm = std::sin (angle);

            // One radix-2 pass over the whole buffer, joining pairs of half-length transforms into
            // transforms of fftSpan points.
            for (int32_t start = 0; start < fftSize; start += fftSpan)
            {
                auto wRe = 1.0, wIm = 0.0;

                for (int32_t m = 0; m < half; ++m)
                {
                    const auto top = static_cast<size_t> (start + m);
                    const auto bottom = top + static_cast<size_t> (half);

                    const auto tRe = wRe * fftRe[bottom] - wIm * fftIm[bottom];
                    const auto tIm = wRe * fftIm[bottom] + wIm * fftRe[bottom];

                    // The bottom entry is written first because it needs the top one's old value.
                    fftRe[bottom] = fftRe[top] - tRe;
                    fftIm[bottom] = fftIm[top] - tIm;
                    fftRe[top] += tRe;
                    fftIm[top] += tIm;

                    // Turns the twiddle by one step without calling sin or cos; nextRe keeps the
                    // old wRe alive for the wIm line.
                    const auto nextRe = wRe * rotateRe - wIm * rotateIm;
                    wIm = wRe * rotateIm + wIm * rotateRe;
                    wRe = nextRe;
                }
            }

            fftSpan *= 2;

            if (fftSpan > fftSize)
                fftState = 2;

            return;
        }

        if (fftState == 2)
        {
            double sums[bandCount] {};

            for (size_t k = 1; k < binToBand.size(); ++k)
                if (const auto band = binToBand[k]; band >= 0)
                    sums[band] += (fftRe[k] * fftRe[k] + fftIm[k] * fftIm[k]) * powerScale;

            // The first frame replaces the flat start outright; later ones are blended in.
            for (int b = 0; b < bandCount; ++b)
                bandEnergy[b] = haveFirstFrame ? bandEnergy[b] + (sums[b] - bandEnergy[b]) * smoothing : sums[b];

            haveFirstFrame = true;
            fftState = 0;
        }
    }

    void LoudnessMatcher::updateGain() noexcept
    {
        if (! ready)
            return;

        const double* active = takeNewestCurve();
        auto weighted = 0.0, plain = 0.0;

        for (int b = 0; b < bandCount; ++b)
        {
            const auto energy = kWeights[b] * bandEnergy[b];
            weighted += energy * active[b];
            plain += energy;
        }

        // The circuit's mean power gain, weighted by the K-weighted input spectrum.
        const auto ratio = plain > 0.0 ? weighted / plain : 1.0;
        // A ratio of 4 is +6.02 dB; with both trims at 0 the gain becomes -6.02 dB, a factor of
        // 0.5. The floor keeps log10 away from zero.
        auto gainDb = -(10.0 * std::log10 (std::max (ratio, 1e-12)) + inputDb + outputDb);

        if (! std::isfinite (gainDb))
            gainDb = 0.0;

        gainDb = std::clamp (gainDb, -gainLimitDb, gainLimitDb);
        targetDb = gainDb;

        // When disabled the gain ramps back to unity, while targetDb still reports the computed
        // match.
        const auto target = enabled ? std::pow (10.0, gainDb / 20.0) : 1.0;

        // Changes within about a millionth of the target are ignored, so a steady target lets its
        // ramp finish. A larger one restarts the full ramp from currentGain, which avoids a jump.
        if (std::abs (target - targetGain) > std::max (1e-6, targetGain) * 1e-6)
        {
            const auto length = std::max (rampLength, 1);
            targetGain = target;
            rampRemaining = length;
            rampStep = (target - currentGain) / length;
        }

        currentDb = 20.0 * std::log10 (std::max (currentGain, 1e-12));
    }
}
