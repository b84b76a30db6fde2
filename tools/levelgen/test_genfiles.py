"""The generators' shared command line and hand-edit guard (run by the test suite:
python3 -m unittest discover -s tools/levelgen -p 'test_*.py')."""
import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

import genfiles

HERE = os.path.dirname(os.path.abspath(__file__))


def run(args, path, text):
    """One generator run writing `text` to `path`; returns (exit status, stderr)."""
    err = io.StringIO()
    status = 0
    with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
        genfiles.start("A generator.", args)
        genfiles.write(path, text)
        try:
            genfiles.finish()
        except SystemExit as e:
            status = e.code
    return status, err.getvalue()


class GuardTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.dir.name, "Scene.yaml")

    def tearDown(self):
        self.dir.cleanup()

    def read(self):
        with open(self.path) as fh:
            return fh.read()

    def test_writes_then_rewrites_its_own_output(self):
        self.assertEqual(run([], self.path, "a: 1\n")[0], 0)
        self.assertTrue(self.read().startswith(genfiles.MARK))
        self.assertTrue(self.read().endswith("a: 1\n"))
        self.assertEqual(run([], self.path, "a: 2\n")[0], 0)
        self.assertTrue(self.read().endswith("a: 2\n"))

    def test_a_hand_edited_file_is_refused_unless_forced(self):
        run([], self.path, "a: 1\n")
        with open(self.path, "a") as fh:
            fh.write("b: by hand\n")
        status, err = run([], self.path, "a: 2\n")
        self.assertEqual(status, 1)
        self.assertIn("edited by hand", err)
        self.assertIn("b: by hand", self.read(), "the edit is kept")
        self.assertEqual(run(["--force"], self.path, "a: 2\n")[0], 0)
        self.assertTrue(self.read().endswith("a: 2\n"))

    def test_a_file_that_is_not_the_generators_is_refused(self):
        with open(self.path, "w") as fh:
            fh.write("written: elsewhere\n")
        status, err = run([], self.path, "a: 1\n")
        self.assertEqual(status, 1)
        self.assertIn("no generated-file line", err)
        self.assertEqual(self.read(), "written: elsewhere\n")

    def test_dry_run_and_check_write_nothing(self):
        run([], self.path, "a: 1\n")
        before = self.read()
        self.assertEqual(run(["--dry-run"], self.path, "a: 2\n")[0], 0)
        self.assertEqual(self.read(), before)
        self.assertEqual(run(["--check"], self.path, "a: 2\n")[0], 1, "a stale file fails the check")
        self.assertEqual(run(["--check"], self.path, "a: 1\n")[0], 0)
        self.assertEqual(self.read(), before)

    def test_help_writes_nothing(self):
        # The generators once ran (and overwrote their files) when asked for help.
        script = os.path.join(HERE, "hud.py")
        target = os.path.join(HERE, "..", "..", "assets", "Prefabs", "Hud.yaml")
        before = os.path.getmtime(target)
        out = subprocess.run([sys.executable, script, "--help"], capture_output=True, text=True)
        self.assertEqual(out.returncode, 0)
        self.assertIn("--dry-run", out.stdout)
        self.assertEqual(os.path.getmtime(target), before)


if __name__ == "__main__":
    unittest.main()
