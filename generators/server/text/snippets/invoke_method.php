<?php
	#########################################################
	/**
	 * Invoke a method of an object, useful for private and protected methods
	 *
	 * @param object $object  the instance
	 * @param string $methodName  name of the method
	 * @param array $parameters  array of parameters to pass to the method
	 * @return mixed  result of the method
	 */
	function invoke_method(&$object, $methodName, array $parameters = []) {
		$reflection = new ReflectionClass(get_class($object));
		$method = $reflection->getMethod($methodName);
		$method->setAccessible(true);

		return $method->invokeArgs($object, $parameters);
	}
