# Script mode: -DHOST=<value>. Fails the way the configure step does for a bad host.
include("${CMAKE_CURRENT_LIST_DIR}/../../../cmake/VornikHosts.cmake")
set(VORNIK_PRIMARY_SERVICE_HOST "${HOST}")
vornik_require_bare_host(VORNIK_PRIMARY_SERVICE_HOST)
