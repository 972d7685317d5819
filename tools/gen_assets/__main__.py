"""Entry point: `python3 tools/gen_assets [--out DIR | --check]`, or
`python3 -m gen_assets` from tools/."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from gen_assets import main  # noqa: E402

sys.exit(main())
