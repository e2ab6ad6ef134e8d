#include "engine/PowerAmpValves.h"

#include <algorithm>
#include <cmath>

namespace k36e
{
    namespace
    {
        constexpr PentodeConstants smallConstants { 82.28395061728395, 104.44444444444446, 1.3333333333333333, 536.6666666666666 };
        constexpr PentodeConstants powerConstants { 8.674897119341564, 30.0, 3.1481481481481484, 48.364197530864196 };

        constexpr double smallExponent = 1.768751577830824;
        constexpr double smallDivisor = 0.3304998047337476;

        constexpr double powerExponent = 1.651557004484469;
        constexpr double powerDivisor = 1.7207566718764604;
        constexpr double spaceChargeExponent = 1.5393899156018092;
        constexpr double spaceChargeDivisor = 1.7910533390621943;
        constexpr double plateShareSlope = 0.08589934592000005;
        constexpr double plateShareDepth = 0.5034490908127898;
        constexpr double plateShareFloor = 0.028551961252563852;
        constexpr double plateShareDerivative = 0.04324594760483735;
        constexpr double blendOrder = 14.0;
    }

    PentodeDrive pentodeDrive (double vg, double vs, double vp, const PentodeConstants& p) noexcept
    {
        const auto plateTerm = vp / p.p1 + vs;
        const auto a = std::max (plateTerm, 0.0);
        const auto c = vg + p.p2;
        const auto linear = a / p.p0 + c;
        const auto s = c / (a + 1.0) + 1.0 / p.p0;

        double soft, knee, sigma;
        const auto sp = s * p.p3;

        if (sp > 40.0)
        {
            soft = a * s;
            knee = sp;
            sigma = 1.0;
        }
        else
        {
            const auto e = std::exp (sp);
            knee = std::log1p (e);
            soft = a / p.p3 * knee;
            sigma = e / (1.0 + e);
        }

        PentodeDrive drive;

        if (linear >= soft)
        {
            drive.value = std::max (linear, 0.0);

            if (drive.value > 0.0)
            {
                drive.dGrid = 1.0;
                drive.dPlate = plateTerm > 0.0 ? 1.0 / (p.p1 * p.p0) : 0.0;
            }
        }
        else
        {
            drive.value = std::max (soft, 0.0);

            if (drive.value > 0.0)
            {
                const auto a1 = a + 1.0;
                drive.dGrid = sigma * a / a1;

                if (plateTerm > 0.0)
                    drive.dPlate = (sp > 40.0 ? c / (a1 * a1) + 1.0 / p.p0
                                              : knee / p.p3 - sigma * a * c / (a1 * a1)) / p.p1;
            }
        }

        return drive;
    }

    SmallPentodeCurrents smallPentode (double vg, double vs, double vp) noexcept
    {
        vs = std::max (vs, 0.0);
        vp = std::max (vp, 0.0);

        const auto drive = pentodeDrive (vg, vs, vp, smallConstants);
        SmallPentodeCurrents result;

        if (drive.value <= 0.0)
            return result;

        const auto total = std::pow (drive.value, smallExponent) / smallDivisor;
        const auto knee = vs > 0.0 ? 1.0 / (1.0 + 40.0 / vs) : 0.0;
        const auto screenRatio = vs / 25.0;
        const auto screenShare = 0.227 + 0.073 / (1.0 + screenRatio * screenRatio);

        result.plate = (1.0 - screenShare) * knee * total;
        result.cathode = knee * total;

        const auto perDrive = result.plate * smallExponent / drive.value;
        result.dPlateDGrid = perDrive * drive.dGrid;
        result.dPlateDPlate = perDrive * drive.dPlate;
        return result;
    }

    PowerPentodeCurrents PowerPentodeCurrents::scaled (double factor) const noexcept
    {
        return { cathode * factor, plate * factor,
                 dCathodeDGrid * factor, dCathodeDPlate * factor,
                 dPlateDGrid * factor, dPlateDPlate * factor };
    }

    PowerPentodeCurrents powerPentode (double vg, double vs, double vp) noexcept
    {
        const auto drive = pentodeDrive (vg, vs, vp, powerConstants);
        PowerPentodeCurrents result;

        if (drive.value <= 0.0)
            return result;

        result.cathode = std::pow (drive.value, powerExponent) / powerDivisor;
        const auto perDrive = result.cathode * powerExponent / drive.value;
        result.dCathodeDGrid = perDrive * drive.dGrid;
        result.dCathodeDPlate = perDrive * drive.dPlate;

        const auto shareDenominator = 1.0 + plateShareSlope * std::max (vp, 0.0);
        const auto share = 1.0 - (plateShareDepth / shareDenominator + plateShareFloor);
        const auto plateKnee = share * result.cathode;

        const auto plateFloor = std::max (vp, 1e-9);
        const auto spaceCharge = std::pow (plateFloor, spaceChargeExponent) / spaceChargeDivisor;

        if (plateKnee <= 0.0 || spaceCharge <= 0.0)
            return result;

        const auto lo = std::min (plateKnee, spaceCharge);
        const auto hi = std::max (plateKnee, spaceCharge);
        result.plate = lo * std::pow (1.0 + std::pow (lo / hi, blendOrder), -1.0 / blendOrder);

        const auto dKneeDGrid = share * result.dCathodeDGrid;
        const auto dKneeDPlate = share * result.dCathodeDPlate
                               + (vp > 0.0 ? result.cathode * plateShareDerivative / (shareDenominator * shareDenominator) : 0.0);
        const auto dSpaceChargeDPlate = spaceCharge * spaceChargeExponent / plateFloor;

        const auto kneeWeight = std::pow (result.plate / plateKnee, blendOrder + 1.0);
        const auto spaceChargeWeight = std::pow (result.plate / spaceCharge, blendOrder + 1.0);

        result.dPlateDGrid = kneeWeight * dKneeDGrid;
        result.dPlateDPlate = spaceChargeWeight * dSpaceChargeDPlate + kneeWeight * dKneeDPlate;
        return result;
    }
}
