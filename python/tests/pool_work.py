"""A function a multiprocessing pool runs in its workers: it must be importable by name there."""

import kestrelcore


def load(path):
    """The record of the document at `path`, which the pool sends back pickled."""
    return kestrelcore.read_json_file(path)
