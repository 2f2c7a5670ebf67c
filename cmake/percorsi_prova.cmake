# Writes `out`, the one unit that knows where this build keeps what the tests and benchmarks read
# and start (tests/support/percorsi_prova.h). Called once every target it names is declared; a
# program this configuration does not build reads as an empty path.
function(kp7_percorsi_prova out)
  set(_voci
    "${CMAKE_SOURCE_DIR}/resources"
    "${KP7_XRESOURCES_DIR}"
    "${KP7_HELP_DIR}"
    "${CMAKE_SOURCE_DIR}/tests/crm"
    "${CMAKE_SOURCE_DIR}/tests/reports"
    "${CMAKE_SOURCE_DIR}/tests/support/smtp_tls"
    "${CMAKE_BINARY_DIR}/tests/link_prova/completa"
    "${CMAKE_BINARY_DIR}/tests/link_prova/vuota"
    "${CMAKE_BINARY_DIR}/tests/kp7_pelvator_prova"
    "${CMAKE_BINARY_DIR}/tests/kp7_pelvator_senza_entrata"
    "${CMAKE_BINARY_DIR}/tests/archivi_prova"
    "${CMAKE_BINARY_DIR}/tests/archivi_prova_parziali")
  foreach(_t kp7filestore KP7LirraScan kp7_client_pilotato kp7_memo_worker KP7LirraRestart
             kp7_contatori_worker kp7_sessioni_worker kp7_protocolli_worker)
    if(TARGET ${_t})
      list(APPEND _voci "$<TARGET_FILE:${_t}>")
    else()
      list(APPEND _voci "")
    endif()
  endforeach()
  set(_righe "")
  foreach(_v IN LISTS _voci)
    string(APPEND _righe "        \"${_v}\",\n")
  endforeach()
  file(GENERATE OUTPUT ${out} CONTENT "#include \"percorsi_prova.h\"

QString PercorsoProva(TPercorsoProva quale, const char *resto)
{
    static const char *const percorsi[] = {
${_righe}    };
    static_assert(sizeof(percorsi) / sizeof(percorsi[0]) == ppProtocolliWorker + 1);
    return QString::fromUtf8(percorsi[quale]) + QString::fromUtf8(resto);
}
")
endfunction()
