"""Scenario groups: each starts the program once and runs its checks in order."""
