"""Pieces for running the real program as a user would, inside private namespaces."""
