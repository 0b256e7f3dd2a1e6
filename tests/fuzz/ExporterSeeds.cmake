# Writes seeds for the object readers' fuzz targets with the exporter and runs
# the targets over them: the host's sample scene as a whole object file (for
# fuzz_ObjectFile) and as its run of object records without the file's
# 14-byte head (for fuzz_ObjectRecord). The seeds stay in SEED_DIR as a
# corpus for fuzzing runs.
#
# cmake -DHOST=<SkiffHost> -DPLUGIN=<Skiff.so> -DFILE_FUZZER=<fuzz_ObjectFile>
#       -DRECORD_FUZZER=<fuzz_ObjectRecord> -DSEED_DIR=<folder> -P ExporterSeeds.cmake
foreach(var HOST PLUGIN FILE_FUZZER RECORD_FUZZER SEED_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY ${SEED_DIR}/ObjectFile ${SEED_DIR}/ObjectRecord)
set(whole ${SEED_DIR}/ObjectFile/exported-sample.wjo)
execute_process(COMMAND ${HOST} --plugin ${PLUGIN} ${whole} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "SkiffHost failed: ${result}")
endif()

# The records: every byte after the head.
execute_process(COMMAND tail -c +15 ${whole} OUTPUT_FILE ${SEED_DIR}/ObjectRecord/exported-sample.bin
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "writing the record seed failed")
endif()

foreach(pair "${FILE_FUZZER};${whole}" "${RECORD_FUZZER};${SEED_DIR}/ObjectRecord/exported-sample.bin")
  list(GET pair 0 fuzzer)
  list(GET pair 1 seed)
  execute_process(COMMAND ${fuzzer} ${seed} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${fuzzer} failed on ${seed}: ${result}")
  endif()
endforeach()
