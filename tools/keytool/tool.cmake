vellumet_jar(KeyTool com.korvane.vellumet.tools.KeyTool keytool/src)
