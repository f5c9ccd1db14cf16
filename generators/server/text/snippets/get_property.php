<?php
	#########################################################
	/**
	 * Retrieve the value of a property of an object, useful for private and protected properties
	 *
	 * @param object $object  the instance
	 * @param string $propName  name of the property
	 * @return mixed  value of the property, or null if it does not exist
	 */
	function get_property(&$object, $propName) {
		$reflection = new ReflectionClass(get_class($object));
		try {
			$prop = $reflection->getProperty($propName);
		} catch(Exception $e) {
			return null;
		}

		$prop->setAccessible(true);
		return $prop->getValue($object);
	}

