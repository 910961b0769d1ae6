"""cmake --install puts the module and its stubs where the prefix's Python finds them, and the
installed module loads the libraries installed beside it, not the build's."""

import os
import pathlib
import subprocess
import sys

import pytest

BUILD = os.environ.get("KESTREL_BUILD_DIR")


@pytest.mark.skipif(not BUILD, reason="needs KESTREL_BUILD_DIR, the build folder CTest runs in")
def test_the_installed_module_is_found_and_loads_its_own_libraries(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(prefix)], check=True, capture_output=True)
    [module] = prefix.glob("**/kestrelcore*.so")
    assert module.with_name("kestrelcore.pyi").is_file()
    relative = module.parent.relative_to(prefix)
    # Where Debian's Python looks under /usr/local is where the module goes below the prefix.
    assert str(pathlib.Path("/usr/local") / relative) in subprocess.run(
        [sys.executable, "-c", "import sys; print('\\n'.join(sys.path))"], check=True, capture_output=True,
        text=True).stdout.splitlines()
    check = ("import kestrelcore, pathlib, sys; "
             "maps = open('/proc/self/maps').read(); "
             "print(pathlib.Path(kestrelcore.__file__).parent); "
             "print([line.split()[-1] for line in maps.splitlines() if 'libKestrelCore' in line][0])")
    environment = dict(os.environ, PYTHONPATH=str(module.parent))
    found, library = subprocess.run([sys.executable, "-c", check], check=True, capture_output=True, text=True,
                                    env=environment, cwd=tmp_path).stdout.splitlines()
    assert pathlib.Path(found) == module.parent
    assert pathlib.Path(library).resolve().parent == (prefix / "lib").resolve()


@pytest.mark.skipif(not BUILD, reason="run by CTest, beside the build: it builds the library once more")
def test_pip_installs_the_module_from_the_source_tree_with_nothing_downloaded(tmp_path):
    # As the README says: a virtual environment that sees Debian's packages (setuptools, wheel),
    # pip without build isolation and without an index.
    root = pathlib.Path(__file__).resolve().parents[2]
    environment = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(environment)], check=True)
    python = environment / "bin" / "python"
    subprocess.run([str(python), "-m", "pip", "install", "--no-build-isolation", "--no-index", "--no-deps", str(root)],
                   check=True, capture_output=True)
    check = ("import kestrelcore, pathlib; "
             "print(pathlib.Path(kestrelcore.__file__).with_name('kestrelcore.pyi').is_file()); "
             "print(kestrelcore.__file__); "
             "print(kestrelcore.write_json(kestrelcore.read_json(kestrelcore.write_json(kestrelcore.ILegend(Id=7)))))")
    clean = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    stubs, found, document = subprocess.run([str(python), "-c", check], check=True, capture_output=True, text=True,
                                            env=clean, cwd=tmp_path).stdout.splitlines()
    assert stubs == "True"
    assert pathlib.Path(found).is_relative_to(environment)
    assert '"Id":7' in document
