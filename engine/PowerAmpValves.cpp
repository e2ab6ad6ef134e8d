#include "engine/PowerAmpValves.h"

#include <algorithm>
#include <cmath>

namespace k36e
{
    namespace
    {
        constexpr auto smallConstants = PentodeConstants::make (82.28395061728395, 104.44444444444446, 1.3333333333333333, 536.6666666666666);
        constexpr auto powerConstants = PentodeConstants::make (8.674897119341564, 30.0, 3.1481481481481484, 48.364197530864196);

        constexpr double smallExponent = 1.768751577830824;
        constexpr double inverseSmallDivisor = 1.0 / 0.3304998047337476;

        constexpr double powerExponent = 1.651557004484469;
        constexpr double inversePowerDivisor = 1.0 / 1.7207566718764604;
        constexpr double spaceChargeExponent = 1.5393899156018092;
        constexpr double spaceChargeDivisor = 1.7910533390621943;
        constexpr double plateShareSlope = 0.08589934592000005;
        constexpr double plateShareDepth = 0.5034490908127898;
        constexpr double plateShareFloor = 0.028551961252563852;
        constexpr double plateShareDerivative = 0.04324594760483735;
        constexpr double blendOrder = 14.0;

        double power14 (double v) noexcept
        {
            const auto v2 = v * v, v4 = v2 * v2, v8 = v4 * v4;
            return v8 * v4 * v2;
        }

        // (1 + t)^(-1/14) for t in [0, 1]; the series is exact to rounding below 1e-6.
        double blendFactor (double t) noexcept
        {
            if (t < 1e-6)
                return 1.0 - t * (1.0 / 14.0) + t * t * (15.0 / 392.0);

            return std::pow (1.0 + t, -1.0 / blendOrder);
        }
    }

    PentodeDriveBias PentodeDriveBias::at (double vs, double vp, const PentodeConstants& p) noexcept
    {
        PentodeDriveBias b;
        b.plateTerm = vp * p.inverseP1 + vs;
        b.a = std::max (b.plateTerm, 0.0);
        b.inverseA1 = 1.0 / (b.a + 1.0);
        b.linearOffset = b.a * p.inverseP0;
        b.softScale = b.a * p.inverseP3;
        return b;
    }

    PentodeDrive pentodeDrive (double vg, double vs, double vp, const PentodeConstants& p) noexcept
    {
        return pentodeDrive (vg, PentodeDriveBias::at (vs, vp, p), p);
    }

    PentodeDrive pentodeDrive (double vg, const PentodeDriveBias& bias, const PentodeConstants& p) noexcept
    {
        const auto plateTerm = bias.plateTerm, a = bias.a, inverseA1 = bias.inverseA1;
        const auto c = vg + p.p2;
        const auto linear = bias.linearOffset + c;
        const auto s = c * inverseA1 + p.inverseP0;

        double soft, knee, sigma;
        const auto sp = s * p.p3;

        PentodeDrive drive;

        // The soft knee lies below a x (sp + e^-sp) / p3, and e^sp above its
        // series to the fourth power. When the linear term clears that bound by
        // far more than the knee's rounding, it is the larger of the two, and
        // the knee's exp need not be taken to find that out.
        if (sp > 0.0)
        {
            const auto series = 1.0 + sp * (1.0 + sp * (1.0 / 2.0 + sp * (1.0 / 6.0 + sp * (1.0 / 24.0))));

            if (linear * series > bias.softScale * (sp * series + 1.0) * (1.0 + 1e-12))
            {
                drive.value = linear;
                drive.dGrid = 1.0;
                drive.dPlate = plateTerm > 0.0 ? p.inverseP1 * p.inverseP0 : 0.0;
                return drive;
            }
        }

        if (sp > 40.0)
        {
            soft = a * s;
            knee = sp;
            sigma = 1.0;
        }
        else if (sp > 4.6)
        {
            // softplus (sp) = sp + log1p (t) with t = e^-sp < 0.01: eight terms of the
            // series are exact to double precision and far cheaper than a logarithm.
            const auto t = std::exp (-sp);
            const auto series = t * (1.0 - t * (1.0 / 2.0 - t * (1.0 / 3.0 - t * (1.0 / 4.0 - t * (1.0 / 5.0
                                     - t * (1.0 / 6.0 - t * (1.0 / 7.0 - t * (1.0 / 8.0))))))));
            knee = sp + series;
            soft = bias.softScale * knee;
            sigma = 1.0 / (1.0 + t);
        }
        else if (sp < -708.0)
        {
            // exp (sp) is below the smallest normal double here and takes the C
            // library's underflow path. Whatever it returns, the linear term is then
            // negative and the drive's currents come out as exactly 0 either way.
            knee = 0.0;
            soft = 0.0;
            sigma = 0.0;
        }
        else if (sp < -38.0)
        {
            // e < 2^-54: log1p (e) and e / (1 + e) both round to e itself.
            const auto e = std::exp (sp);
            knee = e;
            soft = bias.softScale * knee;
            sigma = e;
        }
        else
        {
            const auto e = std::exp (sp);

            // log is much cheaper than log1p and just as exact while 1 + e is not close to 1.
            knee = sp > -4.0 ? std::log (1.0 + e) : std::log1p (e);
            soft = bias.softScale * knee;
            sigma = e / (1.0 + e);
        }

        if (linear >= soft)
        {
            drive.value = std::max (linear, 0.0);

            if (drive.value > 0.0)
            {
                drive.dGrid = 1.0;
                drive.dPlate = plateTerm > 0.0 ? p.inverseP1 * p.inverseP0 : 0.0;
            }
        }
        else
        {
            drive.value = std::max (soft, 0.0);

            if (drive.value > 0.0)
            {
                drive.dGrid = sigma * a * inverseA1;

                if (plateTerm > 0.0)
                    drive.dPlate = (sp > 40.0 ? c * inverseA1 * inverseA1 + p.inverseP0
                                              : knee * p.inverseP3 - sigma * a * c * inverseA1 * inverseA1) * p.inverseP1;
            }
        }

        return drive;
    }

    SmallPentodeBias SmallPentodeBias::at (double vs, double vp) noexcept
    {
        SmallPentodeBias b;
        b.screen = vs;
        b.plate = vp;

        vs = std::max (vs, 0.0);
        vp = std::max (vp, 0.0);
        b.drive = PentodeDriveBias::at (vs, vp, smallConstants);

        const auto screenRatio = vs * (1.0 / 25.0);
        const auto screenShare = 0.227 + 0.073 / (1.0 + screenRatio * screenRatio);
        b.knee = vs > 0.0 ? vs / (vs + 40.0) : 0.0;
        b.plateFactor = (1.0 - screenShare) * b.knee;
        return b;
    }

    SmallPentodeCurrents smallPentode (double vg, double vs, double vp) noexcept
    {
        return smallPentode (vg, SmallPentodeBias::at (vs, vp));
    }

    SmallPentodeCurrents smallPentode (double vg, const SmallPentodeBias& bias) noexcept
    {
        const auto drive = pentodeDrive (vg, bias.drive, smallConstants);
        SmallPentodeCurrents result;

        if (drive.value <= 0.0)
            return result;

        // E^(k - 1) gives both the current and its slope without a division.
        const auto totalPerDrive = std::pow (drive.value, smallExponent - 1.0) * inverseSmallDivisor;
        const auto total = totalPerDrive * drive.value;

        result.plate = bias.plateFactor * total;
        result.cathode = bias.knee * total;

        const auto perDrive = bias.plateFactor * totalPerDrive * smallExponent;
        result.dPlateDGrid = perDrive * drive.dGrid;
        result.dPlateDPlate = perDrive * drive.dPlate;
        return result;
    }

    PowerPentodeCurrents powerPentode (double vg, double vs, double vp) noexcept
    {
        const auto drive = pentodeDrive (vg, vs, vp, powerConstants);
        PowerPentodeCurrents result;

        if (drive.value <= 0.0)
            return result;

        const auto cathodePerDrive = std::pow (drive.value, powerExponent - 1.0) * inversePowerDivisor;
        result.cathode = cathodePerDrive * drive.value;
        const auto perDrive = cathodePerDrive * powerExponent;
        result.dCathodeDGrid = perDrive * drive.dGrid;
        result.dCathodeDPlate = perDrive * drive.dPlate;

        const auto inverseShareDenominator = 1.0 / (1.0 + plateShareSlope * std::max (vp, 0.0));
        const auto share = 1.0 - (plateShareDepth * inverseShareDenominator + plateShareFloor);
        const auto plateKnee = share * result.cathode;

        if (plateKnee <= 0.0)
            return result;

        const auto dKneeDGrid = share * result.dCathodeDGrid;
        const auto dKneeDPlate = share * result.dCathodeDPlate
                               + (vp > 0.0 ? result.cathode * plateShareDerivative * inverseShareDenominator * inverseShareDenominator : 0.0);

        // Well above the knee the space-charge limit exceeds the knee current twenty
        // times over and the blend is the knee current to double precision; since
        // vp^1.5 <= vp^1.539 from 1 V on, that case is told without the power law.
        if (vp >= 1.0 && vp * std::sqrt (vp) > 20.0 * spaceChargeDivisor * plateKnee)
        {
            result.plate = plateKnee;
            result.dPlateDGrid = dKneeDGrid;
            result.dPlateDPlate = dKneeDPlate;
            return result;
        }

        const auto plateFloor = std::max (vp, 1e-9);
        const auto spaceCharge = std::pow (plateFloor, spaceChargeExponent) / spaceChargeDivisor;

        if (spaceCharge <= 0.0)
            return result;

        const auto lo = std::min (plateKnee, spaceCharge);
        const auto hi = std::max (plateKnee, spaceCharge);
        result.plate = lo * blendFactor (power14 (lo / hi));

        const auto dSpaceChargeDPlate = spaceCharge * spaceChargeExponent / plateFloor;

        const auto kneeRatio = result.plate / plateKnee;
        const auto spaceChargeRatio = result.plate / spaceCharge;
        const auto kneeWeight = power14 (kneeRatio) * kneeRatio;
        const auto spaceChargeWeight = power14 (spaceChargeRatio) * spaceChargeRatio;

        result.dPlateDGrid = kneeWeight * dKneeDGrid;
        result.dPlateDPlate = spaceChargeWeight * dSpaceChargeDPlate + kneeWeight * dKneeDPlate;
        return result;
    }
}
