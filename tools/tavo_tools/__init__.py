"""Shared code of Tavo's Python tools (tavo-plot, tavo-studio, calibrate, make-scenarios).

    units      unit factors (one acre, one pound, bales, inches)
    cultivar   the names of the eleven cultivar factors
    rundir     a run directory: its run list, the names of its inputs and outputs, copying its
               inputs safely, the run directories under a root
    summary    the season summary: labelled values, management events, headline figures
    outputs    readers of the output files (plant file, day file, daily table, soil tables,
               the mesh listing)
    studio     the web studio (tools/tavo-studio)

The tools put tools/ on sys.path and import from here; nothing here runs on import.
"""
