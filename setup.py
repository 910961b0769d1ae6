"""Builds the Python package kestrelcore with the project's CMake build, for pip (see pyproject.toml).

The package as CMake makes it is what the wheel installs: the compiled module _kestrelcore,
__init__.py, py.typed, the type stubs __init__.pyi and the two shared libraries the module needs
(in _libs/, which it finds beside itself). The version is the one of project() in CMakeLists.txt.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(KestrelCore\s+VERSION\s+([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        target = pathlib.Path(self.get_ext_fullpath(extension.name)).resolve().parent
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DKESTREL_BUILD_PYTHON=ON", "-DKESTREL_PYTHON_BUNDLE=ON", "-DKESTREL_BUILD_TESTS=OFF",
                        "-DKESTREL_BUILD_EXAMPLES=OFF", "-DKESTREL_BUILD_TOOLS=OFF", "-DKESTREL_INSTALL=OFF",
                        "-DKESTREL_WERROR=OFF", f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "kestrelcore"], check=True,
                       env=dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get(
                           "CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 2))))
        shutil.copytree(build / "python" / "kestrelcore", target, dirs_exist_ok=True)


setup(
    version=version(),
    ext_modules=[Extension("kestrelcore._kestrelcore", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    packages=["kestrelcore"],
    package_dir={"kestrelcore": "python/kestrelcore"},
    package_data={"kestrelcore": ["py.typed"]},
    zip_safe=False,
)
