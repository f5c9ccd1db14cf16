<?php
	#########################################################
	/**
	 * Invoke a method of a static class, useful for private and protected methods
	 *
	 * @param string $class  name of the class
	 * @param string $methodName  name of the method
	 * @param array $parameters  array of parameters to pass to the method
	 * @return mixed  result of the method
	 */
	function invoke_static_method($class, $methodName, array $parameters = []) {
		$reflection = new ReflectionClass($class);
		$method = $reflection->getMethod($methodName);
		$method->setAccessible(true);

		return $method->invokeArgs(null, $parameters);
	}
