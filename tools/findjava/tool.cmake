vellumet_jar(FindJava com.korvane.vellumet.tools.FindJava findjava/src)
