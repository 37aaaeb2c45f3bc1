"""Runs the Python example of docs/control.md exactly as printed there.

Usage: run_doc_example.py CONTROL_MD GZSIM
"""
import os
import re
import subprocess
import sys

text = open(sys.argv[1], encoding="utf-8").read()
blocks = re.findall(r"```python\n(.*?)```", text, re.S)
if len(blocks) != 1:
    sys.exit(f"{sys.argv[1]}: expected one python example, found {len(blocks)}")
env = dict(os.environ, GZSIM=sys.argv[2])
sys.exit(subprocess.run([sys.executable, "-c", blocks[0]], env=env, timeout=120).returncode)
