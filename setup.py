"""Builds the Python module with the project's CMake build, for pip (see pyproject.toml).

The module, its type stubs and the two shared libraries it needs (in kestrelcore.libs/, which
the module finds beside itself) are what the wheel installs. The version is the one of
project() in CMakeLists.txt.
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
        subprocess.run(["cmake", "--build", str(build), "--target", "kestrelcore", "kestrelcore-stubs"], check=True,
                       env=dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get(
                           "CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 2))))
        target.mkdir(parents=True, exist_ok=True)
        built = build / "python"
        for name in [path.name for path in built.glob("kestrelcore*.so")] + ["kestrelcore.pyi"]:
            shutil.copy2(built / name, target / name)
        shutil.copytree(built / "kestrelcore.libs", target / "kestrelcore.libs", dirs_exist_ok=True)


setup(
    version=version(),
    ext_modules=[Extension("kestrelcore", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    packages=[],
    py_modules=[],
    zip_safe=False,
)
