"""The eleven factors of a cultivar file, in the file's order (factor 1 first)."""

FACTOR_NAMES = [
    "node_rate",
    "internode_duration",
    "internode_elongation",
    "stem_weight",
    "leaf_duration",
    "blade_expansion",
    "specific_leaf_weight",
    "prefruiting_rate",
    "branch_node_rate",
    "photosynthesis",
    "fruit_growth",
]


def factor_index(name):
    """The 0-based index of a factor given by name or by its number 1 to 11; None if neither."""
    if name.isdigit() and 1 <= int(name) <= len(FACTOR_NAMES):
        return int(name) - 1
    return FACTOR_NAMES.index(name) if name in FACTOR_NAMES else None
