#pragma once

// The parts of the module, each bound by its own source.

#include <pybind11/pybind11.h>

namespace kestrel_python {

// The record classes, from the record table, and the views of their lists and maps.
void BindRecords(pybind11::module_& module);

// The stored form (write_json, read_json, JsonError) and the differences.
void BindStorage(pybind11::module_& module);

} // namespace kestrel_python
