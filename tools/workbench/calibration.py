"""tools/calibrate as a module: its run directory, cultivar, observation and season readers and
its statistics, so that the workbench reads observations exactly as the fitting tool does."""

import importlib.machinery
import importlib.util
import os

TOOLS = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
_module = None


def module():
    global _module
    if _module is None:
        path = os.path.join(TOOLS, "calibrate")
        loader = importlib.machinery.SourceFileLoader("tavo_calibrate", path)
        module_description = importlib.util.spec_from_loader("tavo_calibrate", loader)
        loaded = importlib.util.module_from_spec(module_description)
        loader.exec_module(loaded)
        _module = loaded
    return _module
