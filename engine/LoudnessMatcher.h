#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace k36e
{
    /** Gain match: holds the output at the K-weighted loudness of the dry input.

        The dry input's spectrum is measured in 48 logarithmic bands by a
        short-time FFT whose stages are spread over the audio callbacks, the
        bands are weighted by the K-weighting of ITU-R BS.1770 and combined with
        the circuit's power response per band (written by the processor into a
        triple-buffered curve) and with the two trims. The gain,
        limited to +-36 dB, moves to each new value in a 0.5 s linear ramp that
        the processor advances per output sample.

        Everything is sized in prepare; pushBlock and updateGain never allocate.
    */
    struct LoudnessMatcher
    {
        static constexpr int bandCount = 48;
        static constexpr double gainLimitDb = 36.0;

        LoudnessMatcher() = default;

        /** Sizes and fills everything for a rate and channel count; allocates. */
        void prepare (double rate, int channelCount);

        /** Clears the measurement; a frame in progress and the gain are left alone. */
        void reset() noexcept;

        /** Feeds the dry input of one block. */
        void pushBlock (const float* const* channelData, int channelCount, int samples) noexcept;

        /** Recomputes the target gain from the band energies, the curve and the trims. */
        void updateGain() noexcept;

        /** One output sample's step of the gain ramp; returns the gain to apply. */
        double advanceGain() noexcept
        {
            if (rampRemaining > 0)
            {
                currentGain += rampStep;

                if (--rampRemaining == 0)
                    currentGain = targetGain;
            }

            return currentGain;
        }

        /** The curve the writer may fill; publishCurve then hands it to updateGain.
            One writer at a time (the processor holds its analysis lock), one
            reader (updateGain); neither waits for the other. */
        double* idleCurve() noexcept     { return curve[writerCurve]; }
        void publishCurve() noexcept
        {
            writerCurve = sharedCurve.exchange (writerCurve | freshCurveBit, std::memory_order_acq_rel) & curveIndexMask;
        }

        /** The K-weighting power gain at a frequency (the 48 kHz filters of BS.1770). */
        static double kWeightingPower (double hz) noexcept;

        //==============================================================================
        double sampleRate = 48000.0;
        int32_t channels = 1;
        int32_t fftSize = 4096;
        int32_t hop = 2048;
        int32_t stageCount = 13;
        double powerScale = 0.0;
        bool ready = false;

        double bandEdges[bandCount + 1] {};
        double bandCentres[bandCount] {};
        double kWeights[bandCount] {};
        double bandEnergy[bandCount] {};
        // Three curves change hands by exchange: the reader's, the writer's,
        // and the one in between, which carries a flag while it is newer than
        // the reader's. So the writer never fills a curve the reader may still
        // be summing, however the two threads interleave.
        static constexpr int32_t curveIndexMask = 3;
        static constexpr int32_t freshCurveBit = 4;
        double curve[3][bandCount] {};
        int32_t readerCurve = 0;
        int32_t writerCurve = 2;
        std::atomic<int32_t> sharedCurve { 1 };

        /** The newest published curve, taken over by the reader. */
        const double* takeNewestCurve() noexcept
        {
            if ((sharedCurve.load (std::memory_order_relaxed) & freshCurveBit) != 0)
                readerCurve = sharedCurve.exchange (readerCurve, std::memory_order_acq_rel) & curveIndexMask;

            return curve[readerCurve];
        }

        std::vector<int16_t> binToBand;
        std::vector<uint32_t> bitReverse;
        std::vector<double> window;
        std::vector<double> fftRe, fftIm;

        std::vector<std::vector<float>> rings;
        int32_t writePos = 0;
        int32_t hopCounter = 0;
        int32_t filled = 0;

        double smoothing = 0.0;
        bool haveFirstFrame = false;
        int32_t frameChannel = 0;
        int32_t fftState = 0;
        int32_t fftSpan = 2;
        double stepCarry = 0.0;

        double inputDb = 0.0;
        double outputDb = 0.0;
        bool enabled = false;

        double targetDb = 0.0;
        double targetGain = 1.0;
        double currentGain = 1.0;
        double rampStep = 0.0;
        int32_t rampRemaining = 0;
        int32_t rampLength = 0;
        double currentDb = 0.0;

        //==============================================================================
        /** Takes the next channel's ring into the FFT buffer; no frame starts on silence. */
        void startFrame() noexcept;

        /** One stage of the frame in progress: a butterfly pass, or the band sums. */
        void fftStep() noexcept;

        void computeKWeights() noexcept;
    };
}
