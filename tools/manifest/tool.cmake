vellumet_jar(Manifest com.korvane.vellumet.tools.Manifest manifest/src)
