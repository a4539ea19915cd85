"""The workbench of Tavo Studio: observations and their statistics, runs side by side, export,
sweeps through tavo-batch, the history of saves, new runs from the bundled library, plain-language
labels and a choice of US or metric units. Each module works on run directories alone; web.py puts
them behind the studio's JSON interface and pages."""
