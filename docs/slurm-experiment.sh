#!/bin/bash
# A Tarvolin experiment as a Slurm job array: task K of N runs the seeds whose place in the list
# is K modulo N, each task in a folder of its own, OUT/shard-K. Submit with
#   sbatch --array=0-15 docs/slurm-experiment.sh [SEEDS [TURNS [OUT]]]
# (by default seeds 1-100000 of 2000 turns, in the folder it is submitted from), then join the
# shards' summaries (see the README's Experiments section).
#SBATCH --job-name=tarvolin
#SBATCH --cpus-per-task=8
#SBATCH --time=01:00:00
set -euo pipefail
seeds=${1:-1-100000}
turns=${2:-2000}
out=${3:-.}
shards=${SLURM_ARRAY_TASK_COUNT:?run as a job array}
tarvolin --headless --seeds "$seeds" --turns "$turns" --stop-when decided --files summary \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" --out "$out/shard-${SLURM_ARRAY_TASK_ID}" \
  --shard "${SLURM_ARRAY_TASK_ID}/${shards}"
