# Shortcuts for the two scripts the README starts with, and the benchmarks.
.PHONY: run test bench clean
run:
	bash tools/run.sh
test:
	bash tools/test.sh
bench:
	bash bench/run_all.sh
clean:
	rm -rf build
