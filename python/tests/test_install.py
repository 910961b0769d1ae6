"""cmake --install and pip put the package (the module, __init__.py, py.typed and the stubs) where
Python and mypy find it, and the installed module loads the libraries installed with it, not the
build's."""

import os
import pathlib
import subprocess
import sys

import pytest

TYPED_USE = "import kestrelcore\nlegend: kestrelcore.ILegend = kestrelcore.read_json('{}', kestrelcore.ILegend)\n"
MISTAKE = "import kestrelcore\nlegend: kestrelcore.ILegend = kestrelcore.ILegend(Id='7')\n"


def check_with_mypy(python, folder, environment):
    """mypy --strict, run by `python`, finds the installed package's stubs: a typed use passes and a
    mistake is refused."""
    (folder / "use.py").write_text(TYPED_USE, encoding="utf-8")
    (folder / "mistake.py").write_text(MISTAKE, encoding="utf-8")
    command = ["/usr/bin/python3", "-m", "mypy", "--strict", "--no-incremental", f"--python-executable={python}"]
    environment = dict(environment, MYPY_CACHE_DIR=os.devnull)
    use = subprocess.run(command + ["use.py"], capture_output=True, text=True, cwd=folder, env=environment)
    assert use.returncode == 0, use.stdout
    mistake = subprocess.run(command + ["mistake.py"], capture_output=True, text=True, cwd=folder, env=environment)
    assert mistake.returncode == 1 and '"Id" to "ILegend" has incompatible type "str"' in mistake.stdout


BUILD = os.environ.get("KESTREL_BUILD_DIR")


@pytest.mark.skipif(not BUILD, reason="needs KESTREL_BUILD_DIR, the build folder CTest runs in")
def test_the_installed_module_is_found_and_loads_its_own_libraries(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(prefix)], check=True, capture_output=True)
    [module] = prefix.glob("**/kestrelcore/_kestrelcore*.so")
    package = module.parent
    assert sorted(path.name for path in package.iterdir()) == sorted(
        ["__init__.py", "__init__.pyi", "py.typed", module.name])
    relative = package.parent.relative_to(prefix)
    # Where Debian's Python looks under /usr/local is where the module goes below the prefix.
    assert str(pathlib.Path("/usr/local") / relative) in subprocess.run(
        [sys.executable, "-c", "import sys; print('\\n'.join(sys.path))"], check=True, capture_output=True,
        text=True).stdout.splitlines()
    check = ("import kestrelcore, pathlib, sys; "
             "maps = open('/proc/self/maps').read(); "
             "print(pathlib.Path(kestrelcore.__file__).parent); "
             "print([line.split()[-1] for line in maps.splitlines() if 'libKestrelCore' in line][0])")
    environment = dict(os.environ, PYTHONPATH=str(package.parent))
    found, library = subprocess.run([sys.executable, "-c", check], check=True, capture_output=True, text=True,
                                    env=environment, cwd=tmp_path).stdout.splitlines()
    assert pathlib.Path(found) == package
    assert pathlib.Path(library).resolve().parent == (prefix / "lib").resolve()
    check_with_mypy(sys.executable, tmp_path, environment)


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
             "print(all(pathlib.Path(kestrelcore.__file__).with_name(n).is_file() for n in ('__init__.pyi', 'py.typed'))); "
             "print(kestrelcore.__file__); "
             "print(kestrelcore.write_json(kestrelcore.read_json(kestrelcore.write_json(kestrelcore.ILegend(Id=7)))))")
    clean = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    stubs, found, document = subprocess.run([str(python), "-c", check], check=True, capture_output=True, text=True,
                                            env=clean, cwd=tmp_path).stdout.splitlines()
    assert stubs == "True"
    assert pathlib.Path(found).is_relative_to(environment)
    assert '"Id":7' in document
    check_with_mypy(python, tmp_path, clean)
