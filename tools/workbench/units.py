"""US and metric units for display. Every quantity is stored in the unit its file or tool uses
(inputs and the season summary in US units, the statistics of tools/calibrate in metric units);
`convert` gives it in the unit system chosen for display."""

from tavo_tools import units as shared

ACRE_M2 = shared.SQUARE_METRES_PER_ACRE
HECTARE_M2 = 10000.0
POUND_KG = shared.KG_PER_LB
OUNCE_G = 28.349523125
INCH_CM = shared.CM_PER_INCH
FOOT_M = 0.3048
MILE_KM = 1.609344
LANGLEY_MJ_M2 = shared.MJ_PER_LANGLEY
BALE_ACRE_KG_HA = shared.KG_HA_PER_BALE_ACRE

SYSTEMS = ("us", "metric")

# name: (US unit, metric unit, the system values are stored in, metric = US x factor + offset)
QUANTITIES = {
    "length_in": ("in", "cm", "us", INCH_CM, 0.0),
    "water_in": ("in", "mm", "us", 10.0 * INCH_CM, 0.0),
    "rate_lb_acre": ("lb/acre", "kg/ha", "us", POUND_KG * HECTARE_M2 / ACRE_M2, 0.0),
    "yield_bales_acre": ("bales/acre", "kg/ha", "us", BALE_ACRE_KG_HA, 0.0),
    "temperature_f": ("°F", "°C", "us", 5.0 / 9.0, -32.0 * 5.0 / 9.0),
    "degree_days_f": ("°F·day", "°C·day", "us", 5.0 / 9.0, 0.0),
    "plants_ft": ("plants/ft", "plants/m", "us", 1.0 / FOOT_M, 0.0),
    "plants_acre": ("plants/acre", "plants/m²", "us", 1.0 / ACRE_M2, 0.0),
    "spray_oz_acre": ("oz/acre", "g/ha", "us", OUNCE_G * HECTARE_M2 / ACRE_M2, 0.0),
    "cost_acre": ("$/acre", "$/ha", "us", HECTARE_M2 / ACRE_M2, 0.0),
    "price_lb": ("$/lb", "$/kg", "us", 1.0 / POUND_KG, 0.0),
    "cost_acre_in": ("$/acre-in", "$/ha-mm", "us", HECTARE_M2 / ACRE_M2 / (10.0 * INCH_CM), 0.0),
    "radiation_ly": ("Ly", "MJ/m²", "us", LANGLEY_MJ_M2, 0.0),
    "wind_mi_day": ("miles/day", "km/day", "us", MILE_KM, 0.0),
    "height_m": ("in", "m", "metric", FOOT_M / 12.0, 0.0),
    "mass_kg_ha": ("lb/acre", "kg/ha", "metric", POUND_KG * HECTARE_M2 / ACRE_M2, 0.0),
    "count_m2": ("per ft²", "per m²", "metric", 1.0 / (FOOT_M * FOOT_M), 0.0),
    "cm_metric": ("in", "cm", "metric", INCH_CM, 0.0),
}


class UnitError(ValueError):
    pass


def unit(quantity, system):
    """The unit of a quantity in a system; quantities without an entry have one unit."""
    if system not in SYSTEMS:
        raise UnitError("expected the units us or metric, found %r" % (system,))
    us, metric, _, _, _ = QUANTITIES[quantity]
    return us if system == "us" else metric


def convert(value, quantity, system):
    """A stored value of a quantity in the unit of `system`."""
    if system not in SYSTEMS:
        raise UnitError("expected the units us or metric, found %r" % (system,))
    if value is None or quantity not in QUANTITIES:
        return value
    _, _, stored, factor, offset = QUANTITIES[quantity]
    if stored == system:
        return value
    if stored == "us":
        return value * factor + offset
    return (value - offset) / factor


def table():
    """The conversions for the pages: {quantity: {us, metric, stored, factor, offset}}."""
    return {name: {"us": us, "metric": metric, "stored": stored, "factor": factor,
                   "offset": offset}
            for name, (us, metric, stored, factor, offset) in QUANTITIES.items()}
