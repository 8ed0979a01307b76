vellumet_jar(JarSigner com.korvane.vellumet.tools.JarSigner jarsigner/src)
