#!/usr/bin/env python3
"""Checks of the files that install and package the program; one subcommand per CTest."""

import argparse
import configparser
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SKIP = 77
HICOLOR = {"32x32": 32, "128x128": 128, "256x256": 256, "512x512": 512, "128x128@2": 256}


class Failed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failed(message)


def expect_equal(actual, expected, what):
    expect(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")


def png_size(data):
    expect(data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", "not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    return width, height


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def check_desktop(args):
    subprocess.run(["desktop-file-validate", args.file], check=True)
    entry = desktop_entry(args.file)
    expect_equal(Path(args.file).name, f"{args.identifier}.desktop", "file name")
    expect_equal(entry.get("Type"), "Application", "Type")
    expect_equal(entry.get("Name"), args.product_name, "Name")
    expect_equal(entry.get("Icon"), args.identifier, "Icon")
    expect_equal(entry.get("Exec"), f"{args.executable} %u", "Exec")
    expect_equal(entry.get("MimeType"), f"x-scheme-handler/{args.scheme};", "MimeType")
    expect(entry.get("Categories", "").endswith(";"), "Categories is a list")
    expect_equal(entry.get("StartupNotify"), "true", "StartupNotify")
    # The window's class and app id are the application id: that is how docks match the two.
    expect_equal(entry.get("StartupWMClass"), args.identifier, "StartupWMClass")
    # The one window: the desktop offers no "New Window". (The standard's own SingleMainWindow
    # is newer than this system's validator, which refuses it.)
    expect_equal(entry.get("X-GNOME-SingleWindow"), "true", "X-GNOME-SingleWindow")
    # Listed in the desktop's notification settings.
    expect_equal(entry.get("X-GNOME-UsesNotifications"), "true", "X-GNOME-UsesNotifications")


def check_metainfo(args):
    subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", args.file], check=True)
    root = ElementTree.parse(args.file).getroot()
    expect_equal(root.get("type"), "desktop-application", "component type")
    expect_equal(root.findtext("id"), args.identifier, "id")
    expect_equal(root.findtext("name"), args.product_name, "name")
    expect_equal(root.find("launchable").text, f"{args.identifier}.desktop", "launchable")
    expect_equal(root.find("releases/release").get("version"), args.version, "release version")


def check_plist(args):
    with open(args.file, "rb") as f:
        plist = plistlib.load(f)
    expected = {
        "CFBundleIdentifier": args.identifier,
        "CFBundleName": args.product_name,
        "CFBundleDisplayName": args.product_name,
        "CFBundleShortVersionString": args.version,
        "CFBundleVersion": args.version,
        "CFBundleExecutable": args.product_name,
        "CFBundlePackageType": "APPL",
        "CFBundleIconFile": "icon.icns",
        "LSMinimumSystemVersion": args.minimum_macos,
    }
    for key, value in expected.items():
        expect_equal(plist.get(key), value, key)
    url_types = plist.get("CFBundleURLTypes")
    expect(isinstance(url_types, list) and len(url_types) == 1, "one URL type")
    expect_equal(url_types[0].get("CFBundleURLSchemes"), [args.scheme], "URL schemes")
    icns = Path(args.icons) / "icon.icns"
    data = icns.read_bytes()
    expect_equal(data[:4], b"icns", "icns magic")
    expect_equal(struct.unpack(">I", data[4:8])[0], len(data), "icns length")


def installed_files(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if not p.is_dir())


def check_install(args):
    with tempfile.TemporaryDirectory() as scratch:
        destdir = Path(scratch) / "stage"
        env = dict(os.environ, DESTDIR=str(destdir))
        subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", "/usr"],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        files = installed_files(destdir)
        print("\n".join(files))
        share = destdir / "usr/share"
        desktop = share / "applications" / f"{args.identifier}.desktop"
        expect(desktop.is_file(), f"missing {desktop}")
        expect_equal(desktop.read_bytes(), Path(args.desktop).read_bytes(), "installed entry")
        expect((share / "metainfo" / f"{args.identifier}.metainfo.xml").is_file(),
               "missing the metainfo file")
        for directory, pixels in HICOLOR.items():
            icon = share / "icons/hicolor" / directory / "apps" / f"{args.identifier}.png"
            expect(icon.is_file(), f"missing {icon}")
            expect_equal(png_size(icon.read_bytes()), (pixels, pixels), f"size of {icon}")
        binary = destdir / "usr/bin" / args.executable
        if args.has_program:
            expect(binary.is_file() and os.access(binary, os.X_OK), f"missing {binary}")
        else:
            print(f"note: no {args.executable} target in this build, so no binary to install")


def check_scheme(args):
    """After the refresh that the package's postinst does, GIO hands vornikapp links to us."""
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        destdir = scratch / "stage"
        env = dict(os.environ, DESTDIR=str(destdir))
        subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", "/usr"],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        applications = destdir / "usr/share/applications"
        subprocess.run(["update-desktop-database", str(applications)], check=True)
        # GIO offers only entries whose program it can find on PATH.
        bin_dir = destdir / "usr/bin"
        if not args.has_program:
            bin_dir = scratch / "bin"
            bin_dir.mkdir()
            stand_in = bin_dir / args.executable
            stand_in.write_text("#!/bin/sh\n")
            stand_in.chmod(0o755)
        home = scratch / "home"
        home.mkdir()
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / ".local/share"),
                   XDG_CONFIG_HOME=str(home / ".config"), XDG_CONFIG_DIRS=str(scratch / "etc"),
                   XDG_DATA_DIRS=str(destdir / "usr/share"),
                   PATH=f"{bin_dir}{os.pathsep}{os.environ.get('PATH', '')}")
        output = subprocess.run(["gio", "mime", f"x-scheme-handler/{args.scheme}"], check=True,
                                env=env, capture_output=True, text=True).stdout
        print(output)
        expect(f": {args.identifier}.desktop" in output.splitlines()[0],
               f"the {args.scheme} scheme does not go to {args.identifier}.desktop")


def check_deb(args):
    if not args.has_program:
        print(f"SKIPPED: this build has no `{args.executable}` target yet, so there is no "
              "program to package")
        return SKIP
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run(["cpack", "--config", str(Path(args.build_dir) / "CPackConfig.cmake"),
                        "-B", scratch], check=True, stdout=subprocess.DEVNULL)
        debs = list(Path(scratch).glob("*.deb"))
        expect(len(debs) == 1, f"one package, found {debs}")
        deb = debs[0]
        info = subprocess.run(["dpkg-deb", "--info", str(deb)], check=True,
                              capture_output=True, text=True).stdout
        contents = subprocess.run(["dpkg-deb", "--contents", str(deb)], check=True,
                                  capture_output=True, text=True).stdout
        print(info)
        print(contents)
        fields = {}
        for line in subprocess.run(["dpkg-deb", "--field", str(deb)], check=True,
                                   capture_output=True, text=True).stdout.splitlines():
            if ":" in line and not line.startswith(" "):
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        expect_equal(fields.get("Package"), args.package_name, "Package")
        expect_equal(fields.get("Version"), args.version, "Version")
        depends = [d.strip().split(" ")[0] for d in fields.get("Depends", "").split(",")]
        for needed in ("libgtk-4-1", "libwebkitgtk-6.0-4", "libc6"):
            expect(needed in depends, f"Depends lacks {needed}: {fields.get('Depends')}")
        expect(any(d.startswith("libicu") for d in depends),
               f"Depends lacks ICU: {fields.get('Depends')}")
        recommends = [r.strip() for r in fields.get("Recommends", "").split(",")]
        expect("hunspell-en-us | hunspell-dictionary" in recommends,
               f"Recommends lacks a spelling dictionary: {fields.get('Recommends')}")
        for script in ("postinst", "postrm"):
            expect(f" {script}" in info, f"no {script} in the package")
        names = [line.split()[-1] for line in contents.splitlines()]
        for wanted in (f"./usr/bin/{args.executable}",
                       f"./usr/share/applications/{args.identifier}.desktop",
                       f"./usr/share/metainfo/{args.identifier}.metainfo.xml",
                       *(f"./usr/share/icons/hicolor/{d}/apps/{args.identifier}.png"
                         for d in HICOLOR)):
            expect(wanted in names, f"the package lacks {wanted}")
        control = Path(scratch) / "control"
        subprocess.run(["dpkg-deb", "--control", str(deb), str(control)], check=True)
        postinst = (control / "postinst").read_text()
        expect("update-desktop-database" in postinst, "postinst refreshes the desktop database")
        expect(os.access(control / "postinst", os.X_OK), "postinst is executable")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["desktop", "metainfo", "plist", "install", "scheme", "deb"])
    parser.add_argument("--file")
    parser.add_argument("--desktop")
    parser.add_argument("--icons")
    parser.add_argument("--build-dir")
    parser.add_argument("--cmake", default=shutil.which("cmake"))
    parser.add_argument("--identifier", required=True)
    parser.add_argument("--product-name", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--scheme", required=True)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--package-name", required=True)
    parser.add_argument("--minimum-macos", required=True)
    parser.add_argument("--has-program", type=int, default=0)
    args = parser.parse_args()
    checks = {"desktop": check_desktop, "metainfo": check_metainfo, "plist": check_plist,
              "install": check_install, "scheme": check_scheme, "deb": check_deb}
    try:
        return checks[args.check](args) or 0
    except (Failed, subprocess.CalledProcessError) as error:
        print(f"FAILED: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
