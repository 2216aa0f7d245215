# Runs one module of end-to-end cases:
#   run.py test_notice --program PATH --assets DIR [--gallery DIR] [--stretcher PATH] [unittest arguments]
# Exits 77 (skipped) when the X tools are not installed, or when every case skipped itself.
import argparse
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("module")
    ap.add_argument("--program", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--gallery", default="")
    ap.add_argument("--stretcher", default="", help="stretched_reference, for the stretched pictures")
    args, rest = ap.parse_known_args()
    args.program, args.assets = os.path.abspath(args.program), os.path.abspath(args.assets)
    args.gallery = os.path.abspath(args.gallery) if args.gallery else ""
    args.stretcher = os.path.abspath(args.stretcher) if args.stretcher else ""
    os.environ.update(PELIDROME_BIN=args.program, PELIDROME_ASSETS=args.assets, PELIDROME_GALLERY=args.gallery,
                      PELIDROME_STRETCHER=args.stretcher)

    import xdesk
    missing = xdesk.missing_tools()
    if missing:
        print("skipped: missing " + ", ".join(missing) + " (scripts/deps.sh test installs them)")
        return 77
    if not os.access(args.program, os.X_OK):
        print(f"no program at {args.program}")
        return 1
    program = unittest.main(module=args.module, argv=[sys.argv[0], "-v"] + rest, exit=False)
    result = program.result
    if result.wasSuccessful() and result.skipped and len(result.skipped) >= result.testsRun:
        print("skipped: " + result.skipped[0][1])  # a module that could run nothing did not pass
        return 77
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
