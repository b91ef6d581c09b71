#!/bin/bash
# A Tarvolin experiment as a Slurm job array: task K of N runs the seeds whose place in the list
# is K modulo N, each task in a folder of its own. Submit with
#   sbatch --array=0-15 docs/slurm-experiment.sh
# then join the shards' summaries (see the README's Experiments section).
#SBATCH --job-name=tarvolin
#SBATCH --cpus-per-task=8
#SBATCH --time=01:00:00
set -euo pipefail
shards=${SLURM_ARRAY_TASK_COUNT:?run as a job array}
tarvolin --headless --seeds 1-100000 --turns 2000 --stop-when decided --files summary \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" --out "shard-${SLURM_ARRAY_TASK_ID}" \
  --shard "${SLURM_ARRAY_TASK_ID}/${shards}"
