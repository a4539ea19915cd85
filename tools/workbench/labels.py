"""Plain-language labels, units and help for every value and code the studio shows, in the terms
of docs/inputs.md and docs/outputs.md. A label entry is {"label", "quantity" (a quantity of
units.py, or None), "unit" (its unit when it has no US/metric pair), "help"}."""


def entry(label, help_text, quantity=None, unit=""):
    return {"label": label, "quantity": quantity, "unit": unit, "help": help_text}


PARAMETERS = {
    "year": entry("Year", "Year of the season; it selects the calendar of the printed dates."),
    "row_spacing": entry(
        "Row spacing", "Distance between crop rows, 30 to 40 in for cotton. The soil cross-section "
        "spans half of it (all of it on a mirrored mesh).", "length_in"),
    "plants_per_foot": entry(
        "Plants per foot of row", "Plant density along the row, typically 2 to 4 (3 plants per "
        "foot at 40 in is about 39,000 plants per acre).", "plants_ft"),
    "field_value_3": entry(
        "Field value 3 (not used)", "Kept in the file for compatibility; the model ignores it. "
        "Write 0."),
    "planting_depth": entry("Planting depth", "Depth of the seed, where the first roots start; "
                            "1 to 2 in.", "length_in"),
    "latitude": entry("Latitude", "Latitude of the field in decimal degrees, north positive.",
                      unit="degrees N"),
    "co2": entry("CO2 concentration", "Atmospheric CO2 for photosynthesis; about 390 to 420 ppm "
                 "today.", unit="ppm"),
    "deep_soil_temperature": entry(
        "Deep soil temperature", "Temperature at the bottom of the soil profile and the starting "
        "temperature of the whole profile; close to the site's mean annual air temperature.",
        "temperature_f"),
    "start_date": entry("Start date", "First simulated day: soil water, heat and nitrogen start "
                        "here, a few days to weeks before emergence."),
    "emergence_date": entry("Emergence date", "Day the crop emerges; the plant is simulated from "
                            "this day on. Not before the start date."),
    "end_date": entry("End date", "Last simulated day (harvest), in the same year, not before "
                      "emergence."),
    "time_step": entry("Time step", "Length of a pass of the main loop; it must divide the day "
                       "into whole steps. Use 1 hour.", unit="h"),
    "initial_water": entry(
        "Initial soil water", "Pairs of depth and volumetric water content, from the top down; "
        "none: every node starts in equilibrium with a water table 300 cm down."),
    "initial_water.depth": entry("Depth of the initial water content",
                                 "Down to this depth the soil starts at the water content.",
                                 "length_in"),
    "initial_water.water_content": entry("Initial water content",
                                         "Volumetric water content at the start.",
                                         unit="cm³/cm³"),
}

FERTILIZATION = {
    "date": entry("Date", "Day of application."),
    "method": entry("Method", "How the fertilizer is placed: B, R, N, K or I (see the codes)."),
    "amount": entry("Amount", "Amount of fertilizer material (not of nitrogen); warned about "
                    "below 0 or above 500 lb/acre.", "rate_lb_acre"),
    "distance": entry("Distance from the row", "For banded, knifed and injected fertilizer: 0 to "
                      "the row spacing.", "length_in"),
    "depth": entry("Depth", "For incorporated, knifed and injected fertilizer: 0 to 39.4 in.",
                   "length_in"),
    "percent_nitrate": entry("Nitrate N", "Share of the amount that is nitrate nitrogen.",
                             unit="%"),
    "percent_ammonium": entry("Ammonium N", "Share of the amount that is ammonium nitrogen (urea "
                              "counted as ammonium).", unit="%"),
    "percent_organic_nitrogen": entry("Organic N", "Share that is organic nitrogen (manure).",
                                      unit="%"),
    "percent_carbon": entry("Organic carbon", "Share that is organic carbon (manure).", unit="%"),
    "percent_phosphate": entry("Phosphate", "Listed, not simulated.", unit="%"),
    "percent_potash": entry("Potash", "Listed, not simulated.", unit="%"),
    "cost": entry("Cost", "Cost of the application.", "cost_acre"),
}

SPRAY = {
    "date": entry("Date", "Day of the spray."),
    "method": entry("Method", "B broadcast over the field, N banded over the row."),
    "material": entry("Material", "M mepiquat chloride, D defoliant, T another growth "
                      "regulator."),
    "amount": entry("Amount of active ingredient", "For mepiquat chloride typically 0.1 to "
                    "0.8 oz a.i. per acre and application.", "spray_oz_acre"),
    "cost": entry("Cost", "Cost of the application.", "cost_acre"),
}

IRRIGATION = {
    "date": entry("Date", "Day of the irrigation."),
    "amount": entry("Amount", "Water applied that day over the field; warned about outside 0 to "
                    "3.9 in.", "water_in"),
    "distance": entry("Distance", "Dripper: emitter's distance from the row. Furrow: distance "
                      "from the row to the wetted furrow's inner edge (0 wets the whole "
                      "surface).", "length_in"),
    "depth": entry("Emitter depth", "Dripper: 0 for surface drip, more for subsurface drip; up "
                   "to 39.4 in.", "length_in"),
    "water_quality": entry("Water quality", "Solutes in the water, first ammonium N then nitrate; "
                           "used by subsurface drip only; 0 for clean water.", unit="g/cm³"),
    "cost_per_inch": entry("Cost per inch", "Cost of the water and its application.",
                           "cost_acre_in"),
    "irrigation_method": entry("Irrigation method", "One method for the whole season: Sprinkler, "
                               "Flood, Furrow or Dripper."),
    "irrigation_values": entry("Water-quality values per record", "2 to 4: ammonium, nitrate and "
                               "up to two further solutes."),
}

CULTIVATION = {
    "date": entry("Date", "Day of the cultivation (the file gives it as a day of year)."),
    "method": entry("Method", "One word; H for hoeing."),
    "hoe_distance": entry("Hoe distance", "For hoeing: distance of the hoe from the row, as "
                          "read; listed only."),
    "depth": entry("Depth", "For hoeing: depth of the cultivation, as read; listed only."),
}

MANAGEMENT = {
    "pest_consultant_cost": entry("Pest consultant cost", "In the season summary's costs.",
                                  "cost_acre"),
    "management_consultant_cost": entry("Management consultant cost",
                                        "In the season summary's costs.", "cost_acre"),
    "lint_price": entry("Lint price", "Price of lint for the summary's return on lint "
                        "(yield x 480 lb x price).", "price_lb"),
}

SOIL_LAYERS = {
    "bottom": entry("Bottom depth", "Depth of the layer's bottom below the surface; the deepest "
                    "is the depth of the soil profile.", "cm_metric"),
    "bulk_density": entry("Bulk density", "Dry mass per volume of soil, 1.1 to 1.8.",
                          unit="g/cm³"),
    "fraction_a": entry("Fraction A (silt)", "Share of the solids counted neither as quartz-like "
                        "nor as other minerals by the soil heat model: for a texture class, its "
                        "silt percentage.", unit="% of solids"),
    "fraction_b": entry("Fraction B (clay)", "The 'other minerals' (clay) share; it also sets how "
                        "tightly the soil holds water against the roots.", unit="% of solids"),
    "theta_r": entry("θr, residual water content", "Water content the soil keeps however dry it "
                     "gets, 0 to about 0.15.", unit="cm³/cm³"),
    "theta_s": entry("θs, saturated water content", "Water content of the saturated soil, 0.3 to "
                     "0.55.", unit="cm³/cm³"),
    "theta_a": entry("θa, dry anchor of the retention curve", "Water content at which the "
                     "retention curve is anchored at its dry end; equal to θr for a plain van "
                     "Genuchten curve.", unit="cm³/cm³"),
    "theta_m": entry("θm, wet anchor of the retention curve", "Water content at which the curve "
                     "is anchored at its wet end; equal to θs for a plain curve.",
                     unit="cm³/cm³"),
    "alpha": entry("α, van Genuchten alpha", "Inverse of the air-entry suction, 0.005 to 0.15.",
                   unit="1/cm"),
    "shape_n": entry("n, van Genuchten shape", "Steepness of the retention curve, more than 1 "
                     "(1.1 to 3)."),
    "k_sat": entry("Ks, saturated conductivity", "Hydraulic conductivity of the saturated soil, "
                   "1 to 700.", unit="cm/day"),
    "k_match": entry("Kk, conductivity at the matching point", "Conductivity at the matching "
                     "water content θk; equal to Ks for a plain curve.", unit="cm/day"),
    "theta_match": entry("θk, matching water content", "Water content at which the conductivity "
                         "curve passes through Kk; equal to θs for a plain curve.",
                         unit="cm³/cm³"),
}

CULTIVAR = {
    "node_rate": entry("Main-stem node rate factor", "Scales the rate at which main-stem nodes "
                       "appear. Unscaled 1."),
    "internode_duration": entry("Internode duration", "Growth duration of an internode: days = "
                                "value / (mean °C)^0.56; about 60 (10 days at 25 °C)."),
    "internode_elongation": entry("Internode elongation factor", "Scales the elongation of "
                                  "internodes (plant height); 0.3 to 0.55 keeps the plant 0.6 to "
                                  "1.4 m tall."),
    "stem_weight": entry("Stem weight factor", "Scales stem weight per length and taproot "
                         "growth; 0.4 to 1.5."),
    "leaf_duration": entry("Leaf duration", "Growth duration of a leaf: days = value / "
                           "(mean °C)^0.9; about 200 (11 days at 25 °C)."),
    "blade_expansion": entry("Blade expansion factor", "Scales leaf blade area growth; 0.01 to "
                             "0.02 gives a peak leaf area index of 2 to 3.5."),
    "specific_leaf_weight": entry("Specific leaf weight factor", "Scales leaf weight per area; "
                                  "1.4 to 1.9 gives 115 to 150 cm²/g."),
    "prefruiting_rate": entry("Pre-fruiting rate factor", "Speed of the clock from emergence to "
                              "the first square; 1.0 to 1.3."),
    "branch_node_rate": entry("Branch node rate factor", "Scales the rate at which nodes appear "
                              "on branches; 0.2 to 0.6."),
    "photosynthesis": entry("Photosynthesis factor", "Scales canopy photosynthesis; 0.8 to 1.5."),
    "fruit_growth": entry("Fruit growth factor", "Scales the growth of flowers and bolls; at "
                          "least 1 keeps an open boll at 4 g or more."),
    "switch": entry("Cultivar switch", "0 or 1: selects the set of development coefficients and "
                    "initial reserves; 1 for the modern set."),
}
CULTIVAR_ORDER = ["node_rate", "internode_duration", "internode_elongation", "stem_weight",
                  "leaf_duration", "blade_expansion", "specific_leaf_weight", "prefruiting_rate",
                  "branch_node_rate", "photosynthesis", "fruit_growth"]

CODES = {
    "fertilization_method": {
        "B": entry("Broadcast", "On the soil surface over the whole cross-section; distance and "
                   "depth unused."),
        "R": entry("Broadcast and incorporated", "Into every soil node above the depth."),
        "N": entry("Banded", "On the surface within the distance from the row."),
        "K": entry("Knifed", "The node column nearest the distance from the row, down to the "
                   "depth."),
        "I": entry("Injected", "The one node nearest the point at the distance and the depth."),
    },
    "spray_method": {
        "B": entry("Broadcast", "Over the whole field: uptake by the field's ground cover."),
        "N": entry("Banded", "Over the row: uptake by the row's hedgerow."),
    },
    "spray_material": {
        "M": entry("Mepiquat chloride", "Growth regulator: shortens internode growth, diluted as "
                   "the plant grows."),
        "D": entry("Defoliant", "Marks all leaves but the two youngest for shedding."),
        "T": entry("Other growth regulator", "Marks the plant as treated; no other effect."),
    },
    "irrigation_method": {
        "Sprinkler": entry("Sprinkler", "Evenly on the whole surface over 24 hours, like rain."),
        "Flood": entry("Flood", "Evenly on the whole surface over 24 hours, like rain."),
        "Furrow": entry("Furrow", "Through the surface from mid-row to the given distance from "
                        "the row."),
        "Dripper": entry("Drip", "At the emitter: on the surface (depth 0) or below it "
                         "(subsurface drip)."),
    },
}

FIGURES = {
    "emergence": entry("Emergence", "Date the crop emerged."),
    "first_square": entry("First square", "Date of the first square (flower bud)."),
    "first_flower": entry("First flower", "Date of the first open flower."),
    "harvest": entry("Harvest", "Last simulated day."),
    "yield_bales_per_acre": entry("Lint yield", "480-lb bales of lint per acre.",
                                  "yield_bales_acre"),
    "irrigation_in": entry("Irrigation", "Irrigation applied from the start to the end day.",
                           "water_in"),
    "nitrogen_lb_per_acre": entry("Fertilizer N", "Fertilizer nitrogen applied.", "rate_lb_acre"),
    "rain_in": entry("Rain", "Rainfall over the season.", "water_in"),
    "transpiration_in": entry("Transpiration", "Water transpired by the crop.", "water_in"),
    "evaporation_in": entry("Soil evaporation", "Water evaporated from the soil surface.",
                            "water_in"),
    "et_in": entry("ET", "Evapotranspiration: water transpired plus evaporated.", "water_in"),
}

DAILY_TABLE = {
    "DATE": entry("Date", "Day (MM/DD/YY)."),
    "DAE": entry("Days after emergence", "Days since the crop emerged.", unit="days"),
    "MSN": entry("Main-stem nodes", "Nodes on the main stem.", unit="count"),
    "HT": entry("Plant height", "Height of the main stem.", "length_in"),
    "LAI": entry("Leaf area index of the row", "Leaf area per metre of row (the leaf area index "
                 "for rows 1 m apart).", unit="m²/m"),
    "NFS": entry("Fruiting sites", "Per plant.", unit="count"),
    "NSQ": entry("Squares", "Flower buds per plant.", unit="count"),
    "NGB": entry("Green bolls", "Per plant.", unit="count"),
    "NOB": entry("Open bolls", "Per plant.", unit="count"),
    "NSD": entry("Nitrogen supply/demand", "1: no nitrogen stress.", unit="0 to 1"),
    "CSD": entry("Carbon supply/demand", "1: no carbon shortage.", unit="0 to 1"),
    "WSD": entry("Water supply/demand", "1: no water stress.", unit="0 to 1"),
    "DD60": entry("Degree-days above 60 °F", "Since emergence.", "degree_days_f"),
}

# The observed variables of tools/calibrate (metric units, as it reads them).
OBSERVED = {
    "first_square": entry("First square", "Day of the first square.",
                          unit="days after emergence"),
    "first_flower": entry("First flower", "Day of the first flower.",
                          unit="days after emergence"),
    "height_m": entry("Plant height", "Height of the main stem.", "height_m"),
    "leaf_area_index": entry("Leaf area index", "m² of leaf per m² of ground.", unit="m²/m²"),
    "specific_leaf_area_cm2_g": entry("Specific leaf area", "Leaf area per blade weight.",
                                      unit="cm²/g"),
    "mainstem_nodes": entry("Main-stem nodes", "Nodes on the main stem.", unit="count"),
    "squares_per_m2": entry("Squares", "Flower buds per area of field.", "count_m2"),
    "bolls_per_m2": entry("Bolls (green and open)", "Bolls per area of field.", "count_m2"),
    "open_bolls_per_m2": entry("Open bolls", "Open bolls per area of field.", "count_m2"),
    "leaf_kg_ha": entry("Leaf blades, dry weight", "Dry weight of the leaf blades.", "mass_kg_ha"),
    "stem_kg_ha": entry("Stems, dry weight", "Internodes and petioles.", "mass_kg_ha"),
    "root_kg_ha": entry("Roots, dry weight", "Roots and taproot.", "mass_kg_ha"),
    "bolls_kg_ha": entry("Bolls with burrs, dry weight", "Green and open.", "mass_kg_ha"),
    "tops_kg_ha": entry("Tops, dry weight", "Blades, stems, squares, flowers and bolls.",
                        "mass_kg_ha"),
    "leaf_g_per_plant": entry("Leaf blades per plant", "Dry weight per plant.", unit="g/plant"),
    "stem_g_per_plant": entry("Stems per plant",
                              "Dry weight of internodes and petioles per plant.", unit="g/plant"),
    "root_g_per_plant": entry("Roots per plant",
                              "Dry weight of roots and taproot per plant.", unit="g/plant"),
    "bolls_g_per_plant": entry("Bolls per plant",
                               "Dry weight of green and open bolls with burrs per plant.",
                               unit="g/plant"),
    "tops_g_per_plant": entry("Tops per plant",
                              "Dry weight above ground per plant.", unit="g/plant"),
    "lint_kg_ha": entry("Lint yield", "Lint of the open bolls so far.", "mass_kg_ha"),
    "lint_bales_per_acre": entry("Lint yield in bales", "480-lb bales per acre.",
                                 unit="bales/acre"),
}

SECTIONS = {
    "parameters": PARAMETERS,
    "fertilization": FERTILIZATION,
    "spray": SPRAY,
    "irrigation": IRRIGATION,
    "cultivation": CULTIVATION,
    "management": MANAGEMENT,
    "soil_layers": SOIL_LAYERS,
    "cultivar": CULTIVAR,
    "figures": FIGURES,
    "daily_table": DAILY_TABLE,
    "observed": OBSERVED,
}


def all_labels():
    """Everything the pages label: {"sections": {...}, "codes": {...}, "cultivar_order"}."""
    return {"sections": SECTIONS, "codes": CODES, "cultivar_order": CULTIVAR_ORDER}
