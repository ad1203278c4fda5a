# The preview window's toolbar images: drawn as SVG in preview/, listed in preview/preview.qrc and
# compiled into the report library (report/preview.cmake), which loads them with
# Q_INIT_RESOURCE(preview).
